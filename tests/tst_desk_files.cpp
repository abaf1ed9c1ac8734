// The desk's files on a full disk and where no file is: File → Open, Save and Export and
// the line monitor's "Save as text...", driven through the menus and buttons, with the
// boxes the technician sees.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/FileFaults.h"
#include "support/ModalBoxes.h"
#include "support/Pty.h"
#include "support/RecordQuestions.h"
#include "support/SettingsFolder.h"
#include "support/ShownDesk.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/DeskWindow.h"
#include "ui/LineMonitor.h"
#include "ui/TerminalWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace zuvori;
using namespace zuvori::test;

namespace {
struct Desk : ShownDesk {
    // Chooses `file` and gives the command, from the menu or the monitor's button.
    void command(const QString& which, const QString& file) {
        chosen = file;
        if (which == QLatin1String("Save as text")) {
            click(desk.lineMonitor().findChild<QPushButton*>("saveAsText"));
            return;
        }
        const char* name = which == QLatin1String("Open")   ? "actionOpen"
                           : which == QLatin1String("Save") ? "actionSave"
                                                            : "actionExportRecord";
        RecordQuestions asked({}); // the export asks for the site first: as it was
        action(name)->trigger();
    }
};

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
}

// Something that is no regular file at `path`; empty when it cannot be made here.
QString makeIrregular(const QString& path, const QString& kind) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("a FIFO")) return ::mkfifo(name.constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("a directory")) return QDir().mkdir(path) ? path : QString();
    if (kind == QLatin1String("the system's /dev/null")) return QStringLiteral("/dev/null");
    // A node of the test's own, so that a fault can only ever replace that one.
    return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? path : QString();
}

// Opens a FIFO's other end after a while, should a reader be stuck in open() on it, so
// that a blocked read fails the test instead of hanging it.
class FifoRescue {
public:
    explicit FifoRescue(const QString& path) : name_(QFile::encodeName(path)) {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return finished_; })) return;
            const int fd = ::open(name_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                rescued_ = true;
                ::close(fd);
            }
        });
    }
    ~FifoRescue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    bool rescued() const { return rescued_; }

private:
    QByteArray name_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> rescued_{false};
};
} // namespace

class DeskFilesTest : public QObject {
    Q_OBJECT
public:
    // What the export remembers goes to a settings folder of the test's own.
    static void initMain() { keepSettingsApart(); }

private slots:
    void openRefusesWhatIsNoFile_data();
    void openRefusesWhatIsNoFile();
    void writingNeverReplacesWhatIsNoFile_data();
    void writingNeverReplacesWhatIsNoFile();
    void aFullDiskKeepsTheOldFile_data();
    void aFullDiskKeepsTheOldFile();
    void whatAModuleHoldsIsSavedAndOpenedAsItIs();
    void aByteTheControlsCannotShowIsKept_data();
    void aByteTheControlsCannotShowIsKept();
};

void DeskFilesTest::openRefusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("FIFO") << "a FIFO"
                          << "a FIFO";
    QTest::newRow("/dev/null") << "the system's /dev/null"
                               << "a character device";
    QTest::newRow("folder") << "a directory"
                            << "a directory";
}

// Refused at once with a box naming what it is; the window keeps what it showed.
void DeskFilesTest::openRefusesWhatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    Desk d;
    const QString path = makeIrregular(d.path("site.r5k9"), kind);
    QVERIFY(!path.isEmpty());
    const ParameterValues before = d.desk.terminal().shownValues();
    FifoRescue rescue(path);
    ModalBoxes boxes;
    d.command("Open", path);
    QVERIFY2(!rescue.rescued(), "Open blocked on the FIFO");
    QCOMPARE(boxes.texts, QStringList{"The configuration could not be opened."});
    QCOMPARE(boxes.details, QStringList{path + " is " + said + ", not a regular file"});
    QVERIFY(d.desk.terminal().shownValues() == before);
}

void DeskFilesTest::writingNeverReplacesWhatIsNoFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("kind");
    const struct {
        const char* command;
        const char* box;
    } commands[] = {{"Save", "The configuration was not saved."},
                    {"Export", "No record was written."},
                    {"Save as text", "The lines were not saved: %1."}};
    for (const auto& c : commands)
        for (const char* kind : {"a FIFO", "a directory", "a character device"})
            QTest::newRow(qPrintable(QString("%1 onto %2").arg(c.command, kind)))
                << c.command << c.box << kind;
}

// Save, Export and Save as text onto a FIFO, a folder or a device node: a box says what
// it is, and it stays what it was.
void DeskFilesTest::writingNeverReplacesWhatIsNoFile() {
    QFETCH(QString, command);
    QFETCH(QString, box);
    QFETCH(QString, kind);
    Desk d;
    const QString path = makeIrregular(d.path("site.r5k9"), kind);
    if (path.isEmpty()) QSKIP("making a device node needs root; /dev/null itself is not put at risk");
    struct stat before {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);
    ModalBoxes boxes;
    d.command(command, path);
    const QString reason = path + " is " + kind + ", not a regular file";
    if (box.contains("%1")) {
        QCOMPARE(boxes.texts, QStringList{box.arg(reason)});
    } else {
        QCOMPARE(boxes.texts, QStringList{box});
        QCOMPARE(boxes.details, QStringList{reason});
    }
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(d.folder.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"site.r5k9"});
}

void DeskFilesTest::aFullDiskKeepsTheOldFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("box");
    QTest::newRow("Save configuration") << "Save"
                                        << "The configuration was not saved.";
    QTest::newRow("Export record") << "Export"
                                   << "No record was written.";
    QTest::newRow("Save as text") << "Save as text"
                                  << "The lines were not saved: %1.";
}

// The disk fills while the file is written (a file-size limit stands in for it): a box
// says so, the file that was there stays whole, and nothing is left beside it.
void DeskFilesTest::aFullDiskKeepsTheOldFile() {
    QFETCH(QString, command);
    QFETCH(QString, box);
    Desk d;
    d.enterProgramMode();
    typeOver(d.field(Field::Obj), "42");
    for (int i = 0; i < 40; ++i) // lines enough for the text to outgrow the room
        d.desk.lineMonitor().noteReceived(QByteArray("&1\x03") + QByteArray::number(i) + "#\r");
    const QString path = d.path("site.r5k9");
    const QByteArray old = "what the technician saved before\n";
    put(path, old);
    ModalBoxes boxes;
    {
        FileSizeLimit limit(200);
        d.command(command, path);
    }
    const QString reason = path + ": " + QString::fromLocal8Bit(std::strerror(EFBIG));
    if (box.contains("%1")) {
        QCOMPARE(boxes.texts, QStringList{box.arg(reason)});
    } else {
        QCOMPARE(boxes.texts, QStringList{box});
        QCOMPARE(boxes.details, QStringList{reason});
    }
    QCOMPARE(contents(path), old);
    QCOMPARE(QDir(d.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"site.r5k9"});
    QVERIFY(!d.desk.statusSentence().startsWith("Saved"));
    QVERIFY(!d.desk.statusSentence().startsWith("Record written"));
}

// A module holding values a write refuses (an empty GSM_1, test period 245, a tab in the
// APN), read in the window: Save keeps them as they are and says what a write refuses;
// the file opens as it was saved, and "Write par." refuses it, naming the field.
void DeskFilesTest::whatAModuleHoldsIsSavedAndOpenedAsItIs() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"),
                            {"--set", "1=", "--set", "4=f5", "--set", "16=696e0974"});
    click(d.desk.terminal().findChild<QPushButton*>("Command2"));
    QVERIFY(d.port.isOpen());
    module.resetNotice();
    auto* caption = d.desk.terminal().findChild<QLabel*>("labStat");
    QTRY_COMPARE(caption->text(), QString(" RESET "));
    click(d.desk.terminal().findChild<QPushButton*>("Command5"));
    QTRY_COMPARE(caption->text(), QString(" Program mode "));
    click(d.desk.terminal().findChild<QPushButton*>("Command3"));
    QTRY_COMPARE_WITH_TIMEOUT(d.field(Field::APN)->text(), QString("in\tt"), 10000);
    QTRY_VERIFY(d.desk.terminal().session().readStep() == 0);
    QCOMPARE(d.field(Field::Test)->text(), QString("245"));
    QCOMPARE(d.field(Field::GSMnum)->text(), QString());

    ModalBoxes boxes;
    d.command("Save", d.path("site.r5k9"));
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(d.desk.statusSentence(),
             QString("Saved site.r5k9; a write refuses it as it stands: GSM_1: \"\" is not "
                     "a phone number (digits, with an optional leading \"+\")"));
    const QByteArray saved = contents(d.path("site.r5k9"));
    for (const char* line : {"\"gsm1\": \"\",", "\"testPeriod\": 245,", "\"apn\": \"in\\tt\","})
        QVERIFY2(saved.contains(line), line);
    // A module was read: the file is measured against it.
    d.command("Open", d.path("site.r5k9"));
    QCOMPARE(d.desk.statusSentence(), QString("Opened site.r5k9: 0 parameters not yet in the module"));

    Desk fresh;
    fresh.command("Open", d.path("site.r5k9"));
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(fresh.field(Field::Test)->text(), QString("245"));
    QCOMPARE(fresh.field(Field::APN)->text(), QString("in\tt"));
    QCOMPARE(fresh.field(Field::GSMnum)->text(), QString());
    QVERIFY2(fresh.desk.statusSentence().endsWith("from the defaults (no module read yet)"),
             qPrintable(fresh.desk.statusSentence()));
    // On an open port (a pseudo-terminal with no module), in program mode.
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(fresh.openPortOn(pty.devicePath()));
    fresh.enterProgramMode();
    click(fresh.desk.terminal().findChild<QPushButton*>("Command4"));
    QTRY_COMPARE(boxes.texts, QStringList{"Error parameters!!!"});
    QCOMPARE(boxes.details,
             QStringList{"GSM_1: \"\" is not a phone number (digits, with an optional leading \"+\")"});
    QTest::qWait(600); // a write would have sent its first frame by now
    QCOMPARE(pty.readAvailable(), QByteArray());
}

// A file holding a byte of block 20 or 21 that the window's controls cannot show (2, as
// a module may hold it): the window keeps it, so Save gives it back as it was and
// "Write par." refuses it, sending nothing. Once the operator clicks the control, what
// the control shows is what is kept.
void DeskFilesTest::aByteTheControlsCannotShowIsKept_data() {
    QTest::addColumn<QByteArray>("shownLine"); // as the window's own values save it
    QTest::addColumn<QByteArray>("heldLine");  // the same, with the byte
    QTest::addColumn<QString>("change");       // the change not yet in the module
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("clicked");       // the controls clicked, in turn
    QTest::addColumn<QByteArrayList>("savedLines"); // Saved after each click

    QTest::newRow("output reverse, block 21")
        << QByteArray("\"outputReverse\": false,") << QByteArray("\"outputReverse\": 2,") << "Output reverse"
        << "SMS-OUTPUT REVERSE: the byte 2 is neither on (1) nor off (0)."
        << QStringList{"Check10", "Check10"}
        << QByteArrayList{"\"outputReverse\": true,", "\"outputReverse\": false,"};
    QTest::newRow("ring mode, block 20")
        << QByteArray("\"ringMode\": \"alarm\",") << QByteArray("\"ringMode\": 2,") << "Ring mode"
        << "Ring mode: the byte 2 is neither RING-ALARM (1) nor RING-RESTORE (0)."
        << QStringList{"Option1_1", "Option1_0"}
        << QByteArrayList{"\"ringMode\": \"restore\",", "\"ringMode\": \"alarm\","};
}

void DeskFilesTest::aByteTheControlsCannotShowIsKept() {
    QFETCH(QByteArray, shownLine);
    QFETCH(QByteArray, heldLine);
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    QFETCH(QStringList, clicked);
    QFETCH(QByteArrayList, savedLines);
    Desk d;
    // What the window shows, but for that byte.
    QByteArray held = writeConfiguration(d.terminal().shownValues());
    QVERIFY2(held.contains(shownLine), held);
    held.replace(shownLine, heldLine);
    put(d.path("held.r5k9"), held);
    auto ticks = [&d] {
        QList<bool> ticked;
        for (const char* name : {"Check10", "Option1_0", "Option1_1"})
            ticked << d.terminal().findChild<QAbstractButton*>(name)->isChecked();
        return ticked;
    };
    const QList<bool> before = ticks();
    ModalBoxes boxes;
    d.command("Open", d.path("held.r5k9"));
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(ticks(), before); // no control can show the byte
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList{change});

    d.command("Save", d.path("again.r5k9"));
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY2(contents(d.path("again.r5k9")).contains(heldLine), contents(d.path("again.r5k9")));
    QCOMPARE(d.desk.statusSentence(), "Saved again.r5k9; a write refuses it as it stands: " + refusal);

    // On an open port (a pseudo-terminal with no module), in program mode.
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(d.openPortOn(pty.devicePath()));
    d.enterProgramMode();
    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_COMPARE(boxes.texts, QStringList{"Error parameters!!!"});
    QCOMPARE(boxes.details, QStringList{refusal});
    QCOMPARE(d.desk.statusSentence(), QString("Nothing was written: a value cannot go to the module"));
    QTest::qWait(600); // a write would have sent its first frame by now
    QCOMPARE(pty.readAvailable(), QByteArray());

    // Clicked away and back: what the control shows is saved.
    for (int i = 0; i < clicked.size(); ++i) {
        click(d.terminal().findChild<QAbstractButton*>(clicked[i]));
        const QString saved = d.folder.filePath(QString("clicked%1.r5k9").arg(i));
        d.command("Save", saved);
        QVERIFY2(contents(saved).contains(savedLines[i]), contents(saved));
    }
    QCOMPARE(d.desk.statusSentence(), QString("Saved clicked1.r5k9"));
    QCOMPARE(ticks(), before);
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList());
}

QTEST_MAIN(DeskFilesTest)
#include "tst_desk_files.moc"
