// The GPRS password, marked secret in the parameter table, walked through every place
// that shows values: the command line's lines, its JSON and its refusals; the window's
// boxes, its status bar and its messages; the comparison; the line monitor; the record.
// Only its own field and a configuration file may hold it.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"
#include "support/RecordQuestions.h"
#include "support/SettingsFolder.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/LineMonitor.h"
#include "ui/TerminalWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// Characters a file, a shell, JSON, HTML and the line all treat in their own ways.
const QString kPassword = QString::fromUtf8("pW\u00A77~%^q");
// The module holds another one, so that a comparison finds them different.
const QString kOtherPassword = QString::fromUtf8("kX\u00A79~%^m");

// Every form in which a password could leak into bytes of output.
QList<QByteArray> leakedForms(const QString& password) {
    const QByteArray latin1 = password.toLatin1();
    return {password.toUtf8(),        latin1,        latin1.toHex(' ').toUpper(), latin1.toHex(' '),
            latin1.toHex().toUpper(), latin1.toHex()};
}

bool leaks(const QByteArray& output) {
    for (const QString& password : {kPassword, kOtherPassword})
        for (const QByteArray& form : leakedForms(password))
            if (output.contains(form)) return true;
    return false;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ParameterValues withPassword(const QString& password) {
    ParameterValues values = designDefaults();
    values.text(Field::APNps) = password;
    return values;
}

// Runs the command-line program; when `module` is given, resets it once the program
// waits for it. Returns standard output and standard error together.
QByteArray outputOf(CliProcess& cli, const QStringList& arguments, SimulatorProcess* module,
                    int* exitCode = nullptr) {
    const int code = module ? cli.job(arguments, *module) : cli.run(arguments);
    if (exitCode) *exitCode = code;
    return cli.out + '\n' + cli.err;
}

// Reads every text of every box, table and button that opens, then closes it.
class BoxReader : public QObject {
public:
    BoxReader() {
        connect(&poller_, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->property("read").toBool()) return;
            box->setProperty("read", true);
            texts += shownTexts(box);
            if (auto* message = qobject_cast<QMessageBox*>(box))
                texts << message->text() << message->informativeText() << message->detailedText();
            ++seen;
            QPointer<QWidget> guarded(box);
            QTimer::singleShot(0, this, [guarded] {
                // A question is answered yes: the walk goes on.
                auto* message = qobject_cast<QMessageBox*>(guarded.data());
                if (message && message->button(QMessageBox::Yes))
                    message->button(QMessageBox::Yes)->click();
                else if (auto* dialog = qobject_cast<QDialog*>(guarded.data());
                         dialog && !qobject_cast<RecordDetailsDialog*>(dialog))
                    dialog->reject(); // the export's questions are answered by the walk itself
            });
        });
        poller_.start(5);
    }
    // Everything a widget and its children show, but the secret's own field.
    static QStringList shownTexts(QWidget* top) {
        QStringList all{top->windowTitle(), top->toolTip()};
        for (QWidget* w : top->findChildren<QWidget*>()) {
            all << w->toolTip();
            if (auto* label = qobject_cast<QLabel*>(w)) all << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) all << button->text();
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->echoMode() == QLineEdit::Normal)
                all << edit->text();
            if (auto* table = qobject_cast<QTableWidget*>(w))
                for (int row = 0; row < table->rowCount(); ++row)
                    for (int column = 0; column < table->columnCount(); ++column)
                        if (table->item(row, column)) all << table->item(row, column)->text();
        }
        return all;
    }
    QStringList texts;
    int seen = 0;

private:
    QTimer poller_;
};
} // namespace

class SecretWalkTest : public QObject {
    Q_OBJECT
public:
    // What the export remembers goes to a settings folder of the test's own.
    static void initMain() { keepSettingsApart(); }

private slots:
    void commandLineNeverShowsThePassword();
    void windowNeverShowsThePassword();
};

void SecretWalkTest::commandLineNeverShowsThePassword() {
    CliProcess cli;
    const QString file = cli.path("site.r5k9");
    writeFile(file, writeConfiguration(withPassword(kPassword)));
    QVERIFY(readFile(file).contains(kPassword.toUtf8())); // the file holds it, as it may
    int code = -1;
    {
        const QByteArray held = kOtherPassword.toLatin1().toHex();
        SimulatorProcess module(cli.linkPath(1), {"--set", "18=" + held});
        for (const QStringList& arguments :
             {QStringList{"read", "1", "--json"}, QStringList{"compare", "1", file},
              QStringList{"compare", "1", file, "--json"}}) {
            const QByteArray output = outputOf(cli, arguments, &module, &code);
            QVERIFY2(!leaks(output), output.constData());
            QVERIFY2(code <= 1, qPrintable(arguments.join(' ') + ": " + QString::number(code)));
        }
        QVERIFY2(outputOf(cli, {"compare", "1", file}, &module)
                     .contains("Pass\tfile (hidden)\tmodule (hidden)\tblock 18"),
                 "the comparison names the password without its value");
    }

    // A write whose password frame is lost on the line: the read-back differs there.
    SimulatorProcess losing(cli.linkPath(1), {"--lose-write-frames", "18"});
    for (const QStringList& arguments : {QStringList{"write", "1", file, "--json"}}) {
        const QByteArray output = outputOf(cli, arguments, &losing, &code);
        QVERIFY2(!leaks(output), output.constData());
        QVERIFY2(output.contains("Pass"), output.constData());
        QCOMPARE(code, 1);
    }

    // A password a write refuses: the refusal names where, never what.
    const QString refusedFile = cli.path("refused.r5k9");
    writeFile(refusedFile, writeConfiguration(withPassword(kPassword + QChar(0xA4))));
    for (const QString& command : {QString("check"), QString("write")}) {
        const QStringList arguments =
            command == "check" ? QStringList{"check", refusedFile} : QStringList{"write", "1", refusedFile};
        const QByteArray output = outputOf(cli, arguments, nullptr);
        QVERIFY2(!leaks(output), output.constData());
        QVERIFY2(output.contains("position 9"), output.constData());
    }
}

void SecretWalkTest::windowNeverShowsThePassword() {
    QTemporaryDir links;
    const QByteArray held = kOtherPassword.toLatin1().toHex();
    SimulatorProcess module(links.filePath("com1"), {"--set", "18=" + held, "--set", "3=313130303432"});
    SerialPort port(links.path());
    DeskWindow desk(port);
    QString chosen;
    desk.setFileChooser([&](DeskWindow::FileChoice) { return chosen; });
    desk.lineMonitor().setFileChooser([&] { return chosen; });
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    TerminalWindow& window = desk.terminal();
    BoxReader boxes;
    QStringList shown;
    const auto look = [&] { shown << BoxReader::shownTexts(&desk) << desk.statusSentence(); };
    const auto status = [&] { return window.findChild<QLabel*>("labStat")->text(); };

    // Open a file holding the password, then enter program mode and read the module.
    chosen = links.filePath("site.r5k9");
    writeFile(chosen, writeConfiguration(withPassword(kPassword)));
    desk.findChild<QAction*>("actionOpen")->trigger();
    look();
    click(window.findChild<QPushButton*>("Command2"));
    QVERIFY(port.isOpen());
    module.resetNotice();
    QTRY_COMPARE(status(), QString(" RESET "));
    click(window.findChild<QPushButton*>("Command5"));
    QTRY_COMPARE(status(), QString(" Program mode "));
    look();

    // Compare: the window holds one password, the module another.
    desk.findChild<QAction*>("actionCompare")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(boxes.seen == 1, 15000);
    QVERIFY2(boxes.texts.contains("Pass"), qPrintable(boxes.texts.join('|')));
    look();

    // Read: the field holds the module's password, and only the field.
    auto* secretField = window.findChild<QLineEdit*>(catalogue::fieldControl(Field::APNps).objectName);
    click(window.findChild<QPushButton*>("Command3")); // asks before the file's values go
    QTRY_COMPARE_WITH_TIMEOUT(secretField->text(), kOtherPassword, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(window.session().readStep() == 0, 15000);
    look();

    // A refused value: a character the module would take for its reset notice.
    typeOver(secretField, kPassword + QChar(0xA4));
    click(window.findChild<QPushButton*>("Command4"));
    QTRY_VERIFY_WITH_TIMEOUT(boxes.seen == 3, 5000);
    QVERIFY2(boxes.texts.join('|').contains("position 9"), qPrintable(boxes.texts.join('|')));
    look();

    // The line monitor's text, and the record.
    chosen = links.filePath("monitor.txt");
    click(desk.lineMonitor().findChild<QPushButton*>("saveAsText"));
    const QByteArray monitor = readFile(chosen);
    QVERIFY(!monitor.isEmpty());
    QVERIFY2(!leaks(monitor), monitor.constData());
    typeOver(secretField, kPassword);
    chosen = links.filePath("record.pdf");
    RecordQuestions asked({"Site", "Installer", "Notes"});
    desk.findChild<QAction*>("actionExportRecord")->trigger();
    QVERIFY(readFile(chosen).startsWith("%PDF-"));
    look();

    const QByteArray everything = (shown + boxes.texts).join('\n').toUtf8();
    QVERIFY2(!leaks(everything), everything.constData());
    // The password was there to leak: the field held it.
    QCOMPARE(secretField->text(), kPassword);

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (Debian package poppler-utils) reads the record");
    QProcess text;
    text.start(pdftotext, {"-layout", chosen, "-"});
    QVERIFY(text.waitForFinished(10000));
    const QByteArray page = text.readAllStandardOutput();
    // The record says the password is set, and no more.
    QVERIFY2(QString::fromUtf8(page).simplified().contains("Password set"), page.constData());
    QVERIFY2(!leaks(page), page.constData());
}

QTEST_MAIN(SecretWalkTest)
#include "tst_secret_walk.moc"
