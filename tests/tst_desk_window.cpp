// The desk around the designed window: menus, configuration files, unwritten edits and
// the status bar, driven through the real widgets.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "support/FocusWalk.h"
#include "support/ModalBoxes.h"
#include "support/Pty.h"
#include "support/RecordQuestions.h"
#include "support/SettingsFolder.h"
#include "support/ShownDesk.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/LineMonitor.h"
#include "ui/RecordDetailsDialog.h"
#include "ui/TerminalWindow.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zuvori;
using namespace zuvori::test;

namespace {
struct Desk : ShownDesk {
    void open(const QString& file) {
        chosen = file;
        action("actionOpen")->trigger();
    }
    void save(const QString& file) {
        chosen = file;
        action("actionSave")->trigger();
    }
    // Opens COM 1 (linked to the simulated module), has it reset and presses Program.
    void openAndProgram(SimulatorProcess& module) {
        click(terminal().findChild<QPushButton*>("Command2"));
        QVERIFY(port.isOpen());
        module.resetNotice();
        QTRY_COMPARE(terminal().findChild<QLabel*>("labStat")->text(), QString(" RESET "));
        click(terminal().findChild<QPushButton*>("Command5"));
        QTRY_COMPARE(terminal().findChild<QLabel*>("labStat")->text(), QString(" Program mode "));
    }
    QStringList italicFields() {
        QStringList italic;
        for (const auto& control : catalogue::fieldControls())
            if (field(control.field)->font().italic()) italic << control.objectName;
        return italic;
    }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next question box with `button`, noting its text.
class Answer : public QObject {
public:
    explicit Answer(QMessageBox::StandardButton button) : button_(button) {
        connect(&poller_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            texts << box->text();
            details << box->informativeText();
            more << box->detailedText();
            QPointer<QMessageBox> guarded(box);
            QTimer::singleShot(0, this, [this, guarded] {
                if (guarded && guarded->button(button_)) guarded->button(button_)->click();
            });
        });
        poller_.start(5);
    }
    QStringList texts;
    QStringList details;
    QStringList more; // the text behind "Show Details..."

private:
    QMessageBox::StandardButton button_;
    QTimer poller_;
};
// Reads the comparison's table when it opens and presses one of its buttons.
class CompareOperator : public QObject {
public:
    explicit CompareOperator(const char* button) : button_(button) {
        connect(&poller_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<CompareDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("seen").toBool()) return;
            dialog->setProperty("seen", true);
            summary = dialog->findChild<QLabel*>("summary")->text();
            const auto* table = dialog->findChild<QTableWidget*>("differences");
            for (int row = 0; row < table->rowCount(); ++row)
                rows << QStringList{table->item(row, 0)->text(), table->item(row, 1)->text(),
                                    table->item(row, 2)->text()};
            QPointer<CompareDialog> guarded(dialog);
            QTimer::singleShot(0, this, [this, guarded] {
                if (guarded) guarded->findChild<QPushButton*>(button_)->click();
            });
        });
        poller_.start(5);
    }
    QString summary;
    QList<QStringList> rows;

private:
    const char* button_;
    QTimer poller_;
};

// Answers the next box by the button with `text`, noting the box's text.
class AnswerBy : public QObject {
public:
    explicit AnswerBy(const QString& text) : text_(text) {
        connect(&poller_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->property("answered").toBool()) return;
            box->setProperty("answered", true);
            texts << box->text();
            QStringList names;
            for (QAbstractButton* button : box->buttons())
                names << button->text();
            buttons << names;
            QPointer<QMessageBox> guarded(box);
            QTimer::singleShot(0, this, [this, guarded] {
                if (!guarded) return;
                for (QAbstractButton* button : guarded->buttons())
                    if (button->text() == text_) return button->click();
                guarded->reject();
            });
        });
        poller_.start(5);
    }
    QStringList texts;
    QList<QStringList> buttons;

private:
    QString text_;
    QTimer poller_;
};

// Notes every sentence the status bar shows, in order, as the operator would see them.
class SentenceRecorder : public QObject {
public:
    explicit SentenceRecorder(const DeskWindow& desk) {
        connect(&poller_, &QTimer::timeout, this, [this, &desk] {
            const QString now = desk.statusSentence();
            if (sentences.isEmpty() || sentences.last() != now) sentences << now;
        });
        poller_.start(2);
    }
    QStringList sentences;

private:
    QTimer poller_;
};

// The record's words as a PDF reader extracts them, and the height of the smallest.
struct RecordText {
    QString text; // in the page's order, blanks between words as they come
    // The text without blanks: a reader's layout may join a short word to the one before.
    bool says(const QString& words) const {
        return QString(text).remove(QLatin1Char(' ')).contains(QString(words).remove(QLatin1Char(' ')));
    }
    double smallestWord = 0;
};
RecordText readRecord(const QString& pdf) {
    RecordText read;
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    if (!text.waitForFinished(10000)) return read;
    read.text = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QProcess boxes;
    boxes.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    if (!boxes.waitForFinished(10000)) return read;
    const QRegularExpression word(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)")re");
    read.smallestWord = 1000;
    for (auto it = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        read.smallestWord = qMin(read.smallestWord, m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return read;
}
} // namespace

Q_DECLARE_METATYPE(zuvori::Field)

class DeskWindowTest : public QObject {
    Q_OBJECT
public:
    // The installer's answers are kept in a settings folder of the test's own.
    static void initMain() { keepSettingsApart(); }

private slots:
    void menusAroundTheDesignedWindow();
    void openingAFileFillsTheWindowAndMarksWhatDiffers();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void savedFileRoundTripsAndIsPrivate();
    void valueThatCannotGoToAModuleIsNotSaved();
    void readAsksBeforeDiscardingEdits();
    void statusBarSaysWhatHappens();
    void gprsSettingsExtendTheWindow();
    void keyboardStaysInTheShownWindow();
    void tickBoxesTakeTabRowByRow();
    void aboutNamesTheVersionAndWhereEachPortLeads();
    void aboutShortensALongFolderInItsMiddle();
    void compareFindsExactlyWhatDiffers();
    void recordHoldsEveryParameterOnOnePage();
    void recordRemembersTheInstallersAnswers();
    void recordSaysWhereItsValuesComeFrom();
    void lineMonitorShowsAFullRead();
    void lineMonitorKeepsTheNewestLines();
    void filesAndComparisonWaitForAWrite();
    void moduleValuesWaitForAWrite();
    void filesWaitForAReadOrAComparison_data();
    void filesWaitForAReadOrAComparison();
    void statusBarFollowsTheWork();
    void quittingAsksBeforeDiscardingEdits_data();
    void quittingAsksBeforeDiscardingEdits();
    void quittingMidWriteAsks();
    void nothingClaimedOnAClosedPort_data();
    void nothingClaimedOnAClosedPort();
    void anotherPortIsAnotherModule_data();
    void anotherPortIsAnotherModule();
    void statusBarAgreesWithTheCaption();
    void statusBarSaysHowAWriteEnded_data();
    void statusBarSaysHowAWriteEnded();
    void takingTheModulesValuesClearsTheRedLabels();
    void fieldsAReadEmptiedAreNoEdits();
    void questionEndsWithTheReadItWasAbout();
    void quittingInProgramModeOffersActive_data();
    void quittingInProgramModeOffersActive();
    void editMadeDuringAWrite_data();
    void editMadeDuringAWrite();
};

void DeskWindowTest::menusAroundTheDesignedWindow() {
    Desk d;
    QStringList menus;
    for (QAction* menu : d.desk.menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "&Module", "&View", "&Help"}));
    QVERIFY(!d.action("actionCompare")->isEnabled()); // only in program mode
    QStringList items;
    for (QAction* item : d.desk.menuBar()->actions().first()->menu()->actions())
        if (!item->isSeparator()) items << item->text() + " " + item->shortcut().toString();
    QCOMPARE(items, (QStringList{"&Open configuration... Ctrl+O", "Open &recent ", "Compare with &file... ",
                                 "&Save configuration... Ctrl+S", "&Export record... ",
                                 "History &database... ", "&Quit Ctrl+Q"}));
    // The designed window keeps its client area and caption; the desk adds bars around it.
    QCOMPARE(d.terminal().size(),
             QSize(pixels(catalogue::kClientWidthTwips), pixels(catalogue::kClientHeightTwips)));
    QCOMPARE(d.terminal().mapTo(&d.desk, QPoint()), QPoint(0, d.desk.menuBar()->height()));
    QCOMPARE(d.desk.width(), d.terminal().width()); // no scroll bar beside it
    QCOMPARE(d.desk.windowTitle(), QString("ZUvori for GSM-R5K9 - ver.3.6.19"));
    QVERIFY(d.desk.height() > d.terminal().height() + d.desk.menuBar()->height());
    // Nothing is marked before anything was edited.
    QCOMPARE(d.italicFields(), QStringList());
    for (QWidget* control : d.terminal().findChildren<QCheckBox*>())
        QVERIFY2(!control->font().italic(), qPrintable(control->objectName()));
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList());
}

void DeskWindowTest::openingAFileFillsTheWindowAndMarksWhatDiffers() {
    Desk d;
    // A port open on a pty: opening a file must send nothing.
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(d.openPortOn(pty.devicePath()));

    ParameterValues values = d.terminal().shownValues();
    values.text(Field::Obj) = "42";
    values.text(Field::APNps) = "s3cret";
    values.flags8 = 0x03;
    writeFile(d.path("site.r5k9"), writeConfiguration(values));
    d.open(d.path("site.r5k9"));

    QCOMPARE(d.field(Field::Obj)->text(), QString("0042"));
    QCOMPARE(d.field(Field::APNps)->text(), QString("s3cret"));
    QVERIFY(d.terminal().findChild<QCheckBox*>("Check8_0")->isChecked());
    QCOMPARE(d.italicFields(), (QStringList{"txObj", "txAPNps"}));
    QVERIFY(d.terminal().findChild<QCheckBox*>("Check8_0")->font().italic());
    QVERIFY(!d.terminal().findChild<QCheckBox*>("Check8_1")->font().italic());
    QCOMPARE(d.terminal().unwrittenChanges(), (QStringList{"Obj", "SMS/ring flags", "Pass"}));
    // No module was read: the file is measured against the defaults.
    QCOMPARE(d.desk.statusSentence(),
             QString("Opened site.r5k9: 3 parameters differ from the defaults (no module read yet)"));
    QTest::qWait(100);
    QCOMPARE(pty.readAvailable(), QByteArray());
    // Typing the old value back takes its mark away.
    typeOver(d.field(Field::APNps), "");
    QCOMPARE(d.italicFields(), QStringList{"txObj"});
}

void DeskWindowTest::badFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("mention");
    const QByteArray good = writeConfiguration([] {
        ParameterValues v;
        for (const Parameter& p : parameters())
            v.text(p.field) = QString::fromLatin1(p.defaultText);
        v.ringMode = 1;
        return v;
    }());
    QTest::newRow("not JSON") << QByteArray("{ \"format\": ") << "(file)";
    QTest::newRow("newer version") << QByteArray(good).replace("\"version\": 1", "\"version\": 2")
                                   << "\"version\": 2";
    QTest::newRow("out of range") << QByteArray(good).replace("\"object\": 1,", "\"object\": 10000,")
                                  << "\"object\": 10000; allowed: a whole number from 0 to 9999, or four "
                                     "characters not all digits.";
    QTest::newRow("beyond Latin-1") << QByteArray(good).replace("\"apnUser\": \"\"",
                                                                "\"apnUser\": \"\\u0456\"")
                                    << "\"apnUser\"";
    QTest::newRow("a 1 MB file") << good + QByteArray(1 << 20, ' ') << "at most 65536 bytes";
}

void DeskWindowTest::badFileChangesNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, mention);
    Desk d;
    d.enterProgramMode();
    typeOver(d.field(Field::Test), "17");
    const ParameterValues before = d.terminal().shownValues();
    const QStringList marksBefore = d.italicFields();
    writeFile(d.path("bad.r5k9"), file);
    ModalBoxes boxes;
    d.open(d.path("bad.r5k9"));
    QCOMPARE(boxes.texts,
             QStringList{"The configuration was not opened: nothing in the window has changed."});
    QVERIFY2(boxes.details.first().contains(mention), qPrintable(boxes.details.first()));
    QVERIFY(d.terminal().shownValues() == before);
    QCOMPARE(d.italicFields(), marksBefore);
    QCOMPARE(marksBefore, QStringList{"txTest"});
}

void DeskWindowTest::savedFileRoundTripsAndIsPrivate() {
    Desk d;
    d.enterProgramMode(); // the parameter boxes take typing in program mode only
    typeOver(d.field(Field::Obj), "8000");
    typeOver(d.field(Field::GSMnum), "+359888765432");
    typeOver(d.field(Field::APNps), "pa\"ss");
    click(d.terminal().findChild<QCheckBox*>("Check10"));
    d.save(d.path("first"));
    const QString saved = d.path("first.r5k9");
    const QByteArray bytes = readFile(saved);
    QVERIFY(bytes.contains("\"object\": 8000,"));
    QVERIFY(bytes.contains("\"apnPassword\": \"pa\\\"ss\","));
    QVERIFY(bytes.contains("\"outputReverse\": true,"));
    QCOMPARE(QFile::permissions(saved) &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QCOMPARE(d.desk.statusSentence(), QString("Saved first.r5k9"));

    // Open it in a fresh window and save again: the same bytes.
    Desk other;
    other.open(saved);
    QCOMPARE(other.field(Field::GSMnum)->text(), QString("+359888765432"));
    other.save(other.path("second.r5k9"));
    QCOMPARE(readFile(other.path("second.r5k9")), bytes);
}

void DeskWindowTest::valueThatCannotGoToAModuleIsNotSaved() {
    Desk d;
    d.enterProgramMode();
    typeOver(d.field(Field::ALsense), "256"); // beyond the byte the module keeps it in
    ModalBoxes boxes;
    d.save(d.path("refused.r5k9"));
    QCOMPARE(boxes.texts, QStringList{"The configuration was not saved: a value cannot go to a module."});
    QCOMPARE(boxes.details, QStringList{"\"alarmSense\": 256; allowed: a whole number from 0 to 255."});
    QVERIFY(!QFile::exists(d.path("refused.r5k9")));
}

void DeskWindowTest::readAsksBeforeDiscardingEdits() {
    Desk d;
    d.enterProgramMode();
    auto* read = d.terminal().findChild<QPushButton*>("Command3");
    QVERIFY(read->isEnabled());
    typeOver(d.field(Field::Test), "17");
    {
        Answer no(QMessageBox::No);
        click(read);
        QCOMPARE(no.texts, QStringList{"Discard 1 unwritten change?"});
    }
    typeOver(d.field(Field::RingTime), "5");
    {
        Answer no(QMessageBox::No);
        click(read);
        QCOMPARE(no.texts, QStringList{"Discard 2 unwritten changes?"});
        QCOMPARE(no.details, QStringList{"Test, Ring Time"});
    }
    QCOMPARE(d.terminal().session().readStep(), qint16(0)); // no read
    QCOMPARE(d.field(Field::Test)->text(), QString("17"));
    {
        Answer yes(QMessageBox::Yes);
        click(read);
        QCOMPARE(yes.texts.size(), 1);
    }
    QCOMPARE(d.terminal().session().readStep(), qint16(1)); // the read has begun
    QCOMPARE(d.field(Field::Test)->text(), QString());
}

void DeskWindowTest::statusBarSaysWhatHappens() {
    Desk d;
    d.terminal().receive(QByteArray(1, char(0xA4)));
    QVERIFY2(d.desk.statusSentence().startsWith("Reset notice: press Program within "),
             qPrintable(d.desk.statusSentence()));
    QTRY_VERIFY(d.desk.statusSentence().contains(" within 1."));
    d.terminal().receive(QByteArray(1, char(0xC2)));
    QTRY_COMPARE(d.desk.statusSentence(), QString("Program mode: the module takes reads and writes"));
    d.terminal().receive(QByteArray(1, char(0xA4)));
    QTRY_COMPARE_WITH_TIMEOUT(d.desk.statusSentence(), QString("No Program in time: reset the module again"),
                              4000);
}

// The GPRS block lies below the designed window; the view shows it, and hides it again.
// With the GPRS settings out of view, Tab from the last sense box never reaches the
// controls below the window's edge, and what is typed next goes nowhere hidden; shown,
// they are in the Tab order again. Hiding them or pressing Active takes the focus out
// of them.
void DeskWindowTest::keyboardStaysInTheShownWindow() {
    Desk d;
    d.desk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.desk));
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    TerminalWindow& window = d.terminal();
    QLineEdit* acOk = d.field(Field::ACsense);
    QLineEdit* apn = d.field(Field::APN);
    const QString apnBefore = apn->text();

    acOk->setFocus(Qt::TabFocusReason);
    QTest::keyClick(acOk, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "10");
    QCOMPARE(apn->text(), apnBefore);
    QVERIFY(!apn->hasFocus());
    acOk->setFocus(Qt::TabFocusReason);
    FocusWalk walk = walkWithTab(&window, 80);
    QVERIFY2(walk.outOfView.isEmpty(), qPrintable("Tab reached " + walk.outOfView.join(", ")));
    QVERIFY(walk.names.contains("txGSMnum")); // the walk went round the whole window

    d.action("actionGprsSettings")->setChecked(true);
    acOk->setFocus(Qt::TabFocusReason);
    walk = walkWithTab(&window, 80);
    for (const char* shown : {"txAPN", "txAPNun", "txAPNps", "txSRV", "Check8_1"})
        QVERIFY2(walk.names.contains(shown), shown);
    apn->setFocus(Qt::TabFocusReason);
    QVERIFY(apn->hasFocus());
    d.action("actionGprsSettings")->setChecked(false);
    QVERIFY(!apn->hasFocus());
    QVERIFY(QApplication::focusWidget() && inView(&window, QApplication::focusWidget()));

    // Active locks the focused box; the focus moves on, into the window's shown part.
    acOk->setFocus(Qt::TabFocusReason);
    QTest::keyClick(acOk, Qt::Key_Tab, Qt::ShiftModifier); // to AC-TR, still in view
    auto* active = window.findChild<QPushButton*>("Command6");
    active->setFocus(Qt::TabFocusReason);
    QTest::keyClick(active, Qt::Key_Space);
    QVERIFY(!window.session().programMode());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(!focused || inView(&window, focused), qPrintable(focused->objectName()));
    walk = walkWithTab(&window, 60);
    QVERIFY2(walk.outOfView.isEmpty(), qPrintable("Tab reached " + walk.outOfView.join(", ")));
}

// The tick boxes take Tab in the order a person reads them: row by row from the top,
// left to right in a row; the GPRS tick last, once the GPRS settings are shown.
void DeskWindowTest::tickBoxesTakeTabRowByRow() {
    Desk d;
    d.desk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.desk));
    d.action("actionGprsSettings")->setChecked(true);
    d.terminal().findChild<QCheckBox*>("Check9_4")->setFocus(Qt::TabFocusReason);
    QStringList ticks{"Check9_4"};
    for (const QString& name : walkWithTab(&d.terminal(), 40).names)
        if (name.startsWith("Check") && !ticks.contains(name)) ticks << name;
    QCOMPARE(ticks,
             (QStringList{"Check9_4", "Check8_7", "Check8_2",               // GSM_1 row
                          "Check9_5", "Check9_0",                           // GSM_2
                          "Check8_5", "Check8_3",                           // GSM_3
                          "Check8_6", "Check8_4",                           // GSM_4
                          "Check9_1",                                       // Alarm row: AL
                          "Check8_0",                                       // Test row: OC
                          "Check9_6", "Check9_3",                           // Output row: OUT, AC
                          "Check10", "Check9_7", "Check9_2", "Check8_1"})); // REVERSE, START, BAT; GPRS
}

void DeskWindowTest::gprsSettingsExtendTheWindow() {
    Desk d;
    QAction* gprs = d.action("actionGprsSettings");
    QVERIFY(gprs->isCheckable());
    QVERIFY(!gprs->isChecked());
    const int designed = pixels(catalogue::kClientHeightTwips);
    const int deskHeight = d.desk.height();
    QVERIFY(d.field(Field::APN)->geometry().top() >= designed); // out of sight
    gprs->trigger();
    QTRY_COMPARE(d.terminal().height(), pixels(catalogue::kGprsHeightTwips));
    QVERIFY(d.field(Field::APN)->geometry().bottom() < d.terminal().height());
    QVERIFY(d.terminal().findChild<QWidget*>("Combo1")->geometry().bottom() < d.terminal().height());
    QTRY_COMPARE(d.desk.height(), deskHeight + pixels(catalogue::kGprsHeightTwips) - designed);
    gprs->trigger();
    QTRY_COMPARE(d.terminal().height(), designed);
    QTRY_COMPARE(d.desk.height(), deskHeight);
}

void DeskWindowTest::aboutNamesTheVersionAndWhereEachPortLeads() {
    Desk d;
    Pty pty;
    QVERIFY(pty.isValid());
    QFile::link(pty.devicePath(), d.folder.filePath("com3"));
    Answer ok(QMessageBox::Ok);
    d.action("actionAbout")->trigger();
    QCOMPARE(ok.texts, QStringList{"ZUvori for GSM-R5K9 - ver.3.6.19"});
    QVERIFY2(ok.details.first().contains(d.folder.path()), qPrintable(ok.details.first()));
    const QStringList rows = ok.more.first().split('\n');
    QCOMPARE(rows.size(), 16);
    QCOMPARE(rows.at(2), QString("COM 3: %1 (present)").arg(QFileInfo(pty.devicePath()).canonicalFilePath()));
    QVERIFY2(rows.at(15).startsWith("COM 16: /dev/ttyACM3 ("), qPrintable(rows.at(15)));
}

// A link folder too long for the box's line is shortened in its middle, not broken
// across lines inside a name; the whole of it is the text's tooltip.
void DeskWindowTest::aboutShortensALongFolderInItsMiddle() {
    QTemporaryDir base;
    const QString folder = base.filePath("links-for-the-communicators-of-the-northern-region/"
                                         "installer-bench-number-twelve/serial-adapters");
    SerialPort port(folder);
    DeskWindow desk(port);
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    QString shownText, tooltip;
    int room = 0, needed = 0;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        if (label) {
            shownText = label->text();
            tooltip = label->toolTip();
            const QString token = shownText.section(" in ", 1).section(" leads ", 0, 0);
            needed = label->fontMetrics().horizontalAdvance(token);
            room = label->contentsRect().width();
        }
        poller.stop();
        box->button(QMessageBox::Ok)->click();
    });
    poller.start(5);
    desk.findChild<QAction*>("actionAbout")->trigger();
    QVERIFY2(needed > 0 && needed <= room,
             qPrintable(
                 QString("%1: the folder takes %2 px of a %3 px line").arg(shownText).arg(needed).arg(room)));
    const QString token = shownText.section(" in ", 1).section(" leads ", 0, 0);
    QVERIFY2(token.contains(QChar(0x2026)), qPrintable(token));
    QVERIFY(token.startsWith(folder.left(8)));
    QVERIFY(token.endsWith(folder.right(8)));
    QCOMPARE(tooltip, folder);
}

// The module holds other values than the window shows; the comparison reads it without
// touching the window, lists exactly those parameters, and takes the module's values
// when asked to. Nothing is written.
void DeskWindowTest::compareFindsExactlyWhatDiffers() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--set", "3=313130303432", "--set",
                                                        "9=78", "--set", "16=696e74"});
    d.openAndProgram(module);
    QTRY_VERIFY(d.action("actionCompare")->isEnabled());
    typeOver(d.field(Field::Test), "17"); // an edit not yet written

    CompareOperator compare("useModule");
    d.action("actionCompare")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!compare.summary.isEmpty(), 10000);
    QCOMPARE(compare.summary, QString("4 parameters differ between the window and the module."));
    const QList<QStringList> expected = {
        {"Obj", "0001", "0042"},
        {"Test", "17", "2"},
        {"Alarm", "2", "120"},
        {"APN", "inet-gprs.mtel.bg", "int"},
    };
    QCOMPARE(compare.rows, expected);
    QTRY_COMPARE(d.field(Field::Obj)->text(), QString("0042"));
    QCOMPARE(d.field(Field::Test)->text(), QString("2"));
    QCOMPARE(d.field(Field::APN)->text(), QString("int"));
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList());
    QCOMPARE(d.desk.statusSentence(), QString("The window shows the module's values"));
    QCOMPARE(module.frames("write"), 0);
    QCOMPARE(module.frames("read"), 21);
}

// The record's text, as a PDF reader extracts it: what the installer answered, every
// parameter by name and value with its unit, the flags as a table, the password only as
// set, on one page in letters a person reads; edits not in a module are said so.
void DeskWindowTest::recordHoldsEveryParameterOnOnePage() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    Desk d;
    d.desk.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15)); });
    d.enterProgramMode();
    typeOver(d.field(Field::Obj), "42");
    typeOver(d.field(Field::GSMnum), "+359888765432");
    typeOver(d.field(Field::ALsense), "120");
    typeOver(d.field(Field::APNps), "Zq7secret");
    click(d.terminal().findChild<QCheckBox*>("Check9_4")); // GSM-1 for SMS
    d.chosen = d.path("record");
    RecordQuestions questions(
        {"Bakery Petrov", "Ivan Georgiev", "Panel in the back office\nSiren on the roof"});
    d.action("actionExportRecord")->trigger();
    const QString pdf = d.path("record.pdf");
    QVERIFY(readFile(pdf).startsWith("%PDF-"));
    QCOMPARE(d.desk.statusSentence(), QString("Record written: record.pdf"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("pdftotext and pdfinfo (Debian package poppler-utils) read the record");

    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(10000));
    QVERIFY2(QRegularExpression("\\bPages: +1\\n")
                 .match(QString::fromLatin1(info.readAllStandardOutput()))
                 .hasMatch(),
             "more than one page");
    const RecordText record = readRecord(pdf);
    const QString& page = record.text;
    for (const char* expected : {"Object 0042",
                                 "Site or customer Bakery Petrov",
                                 "Installer Ivan Georgiev",
                                 "Record made 2026-12-13 10:15 with ZUvori for GSM-R5K9 - ver.3.6.19",
                                 "NOT written to a module: values as shown in the window",
                                 "GSM 1 telephone number +359888765432",
                                 "Object number 0042",
                                 "Alarm sense time 12.0 s",
                                 "Central station 1",
                                 "Radio format 1",
                                 "Test period 2",
                                 "Output period 0",
                                 "Ring time 20 s",
                                 "Number of servers 4",
                                 "Access point (APN) inet-gprs.mtel.bg",
                                 "Password set",
                                 "Ring in ALARM",
                                 "SMS-OUTPUT REVERSE no",
                                 "GSM 1 yes no",
                                 "GSM 2 no no",
                                 "SMS on output (SMS-OUTPUT) yes",
                                 "GPRS/SMS mode yes",
                                 "Panel in the back office",
                                 "Siren on the roof",
                                 "Installer's signature"})
        QVERIFY2(record.says(QString::fromLatin1(expected)),
                 qPrintable(QString(expected) + " not in: " + page));
    QVERIFY(!page.contains("Zq7"));
    QVERIFY2(record.smallestWord >= 8, qPrintable(QString("a word %1 pt high").arg(record.smallestWord)));
}

// The installer types the site, the name and notes once; the next export, also in a
// later session of the tool, opens with them. Cancel writes nothing.
void DeskWindowTest::recordRemembersTheInstallersAnswers() {
    {
        Desk d;
        d.chosen = d.path("first.pdf");
        RecordQuestions questions({"Pharmacy Nova", "Maria Ilieva", "Keypad by the door"});
        d.action("actionExportRecord")->trigger();
        QVERIFY(QFileInfo::exists(d.path("first.pdf")));
    }
    const QString program = QCoreApplication::applicationName();
    const QString kept = QString("%1/%2/%2.ini").arg(qEnvironmentVariable("XDG_CONFIG_HOME"), program);
    QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    Desk d;
    d.chosen = d.path("second.pdf");
    {
        RecordQuestions questions({}, false);
        d.action("actionExportRecord")->trigger();
        QCOMPARE(questions.found, (QStringList{"Pharmacy Nova", "Maria Ilieva", "Keypad by the door"}));
        QVERIFY(!QFileInfo::exists(d.path("second.pdf")));
    }
    RecordQuestions questions({});
    d.action("actionExportRecord")->trigger();
    QVERIFY(QFileInfo::exists(d.path("second.pdf")));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) reads the record");
    const RecordText record = readRecord(d.path("second.pdf"));
    QVERIFY2(record.says("Site or customer Pharmacy Nova") && record.says("Installer Maria Ilieva") &&
                 record.says("Keypad by the door"),
             qPrintable(record.text));
}

// A record after a read says when the module was read; after a verified write, when the
// module was found to hold it; after an edit, that the values are in no module.
void DeskWindowTest::recordSaysWhereItsValuesComeFrom() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) reads the record");
    Desk d;
    QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    d.desk.setClock([&now] { return now; });
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    const auto exported = [&d](const char* name) {
        d.chosen = d.path(name);
        RecordQuestions questions({});
        d.action("actionExportRecord")->trigger();
        return readRecord(d.path(name));
    };

    click(d.terminal().findChild<QPushButton*>("Command3"));
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().readStep() == 0, 10000);
    now = now.addSecs(600);
    QVERIFY2(exported("read.pdf").says("Read from the module on 2026-12-13 09:30"), "after the read");

    typeOver(d.field(Field::Obj), "77");
    QVERIFY2(exported("edited.pdf").says("NOT written to a module: values as shown in the window"),
             "after an edit");

    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_VERIFY_WITH_TIMEOUT(module.frames("read") == 42 && d.terminal().session().readStep() == 0, 30000);
    now = now.addSecs(600);
    const RecordText written = exported("written.pdf");
    QVERIFY2(written.says("Verified in the module on 2026-12-13 09:40") && written.says("Object 0077"),
             qPrintable(written.text));
}

// Everything since the port opened, as it went over the line, named; the password hidden.
void DeskWindowTest::lineMonitorShowsAFullRead() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--set", "18=733363726574"});
    d.openAndProgram(module);
    click(d.terminal().findChild<QPushButton*>("Command3"));
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().readStep() == 0 && d.terminal().session().programMode(),
                             10000);
    QTRY_COMPARE(d.field(Field::APNps)->text(), QString("s3cret"));

    d.action("actionLineMonitor")->trigger();
    LineMonitor& monitor = d.desk.lineMonitor();
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    const QStringList lines = monitor.lines();
    QVERIFY2(lines.first().contains("recv  A4  |.|  reset notice"), qPrintable(lines.first()));
    QVERIFY2(lines.at(1).contains("sent  84  |.|  program request"), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains("program-mode confirmation"), qPrintable(lines.at(2)));
    QCOMPARE(lines.filter(QRegularExpression("sent  D2 .. .*read request, block \\d+$")).size(), 21);
    QCOMPARE(lines.filter(QRegularExpression("  reply, block \\d+")).size(), 21);
    QVERIFY(!lines.filter("reply, block 5: masks C0 02").isEmpty());
    QVERIFY(!lines.filter("reply, block 3: station 1, format 1, object 0001").isEmpty());
    QVERIFY(!lines.filter("reply, block 18: 6 characters").isEmpty());
    QVERIFY(lines.filter("s3cret").isEmpty());
    QVERIFY(lines.filter("73 33 63").isEmpty());
    // What the window shows is what lines() says.
    const auto* view = monitor.findChild<QListView*>("lines");
    QTRY_COMPARE(shownRows(view), lines);

    monitor.setFileChooser([&] { return d.path("line.txt"); });
    click(monitor.findChild<QPushButton*>("saveAsText"));
    QCOMPARE(QString::fromUtf8(readFile(d.path("line.txt"))), lines.join('\n') + '\n');
    click(monitor.findChild<QPushButton*>("clear"));
    QCOMPARE(monitor.lines(), QStringList());
    QTRY_COMPARE(shownRows(view), QStringList());
}

// The newest lines stay, shown or not, within what the monitor may keep.
void DeskWindowTest::lineMonitorKeepsTheNewestLines() {
    Desk d;
    LineMonitor& monitor = d.desk.lineMonitor();
    const QByteArray chunk(2000, 'x');
    monitor.noteSent(QByteArray(1, char(0x84)));
    QVERIFY(monitor.lines().first().contains("program request"));
    for (int count = 0; monitor.lines().first().contains("program request"); ++count) {
        QVERIFY(count < 100000);
        monitor.noteReceived(chunk);
    }
    QVERIFY(monitor.keptBytes() <= LineMonitor::kByteBudget);
    monitor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    monitor.noteSent(QByteArray("\xD2\x35", 2));
    QTRY_VERIFY(monitor.lines().last().contains("read request, block 5"));
    QTRY_COMPARE(shownRows(monitor.findChild<QListView*>("lines")), monitor.lines());
}

// Customer A's values go to the module; customer B's file opened and a comparison asked
// for while the frames go must change nothing of what is sent.
void DeskWindowTest::filesAndComparisonWaitForAWrite() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    typeOver(d.field(Field::Obj), "0042");
    typeOver(d.field(Field::GSMnum), "359111");
    typeOver(d.field(Field::APN), "customer-a");
    ParameterValues b = d.terminal().shownValues();
    b.text(Field::Obj) = "0777";
    b.text(Field::GSMnum) = "359999";
    b.text(Field::APN) = "customer-b";
    b.text(Field::APNps) = "bsecret";
    writeFile(d.path("b.r5k9"), writeConfiguration(b));
    d.chosen = d.path("b.r5k9");

    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().writeStep() >= 3, 5000);
    QVERIFY(!d.action("actionOpen")->isEnabled());
    QVERIFY(!d.action("actionCompare")->isEnabled());
    QVERIFY(!d.desk.findChild<QMenu*>("menuRecent")->menuAction()->isEnabled());
    QVERIFY(!d.action("actionHistory")->isEnabled());
    QTest::keyClick(&d.desk, Qt::Key_O, Qt::ControlModifier);
    d.action("actionOpen")->trigger();
    d.action("actionCompare")->trigger();
    QCOMPARE(d.field(Field::APN)->text(), QString("customer-a"));

    auto* status = d.terminal().findChild<QLabel*>("labStat");
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString(" Write verified "), 20000);
    QCOMPARE(module.stored(1), QByteArray("359111"));
    QCOMPARE(module.stored(3), QByteArray("110042"));
    QCOMPARE(module.stored(16), QByteArray("customer-a"));
    QCOMPARE(module.stored(18), QByteArray(""));
    QCOMPARE(module.frames("read"), 21); // the read-back alone: no comparison ran
    // Afterwards both are there again.
    QVERIFY(d.action("actionOpen")->isEnabled());
    QVERIFY(d.action("actionCompare")->isEnabled());
}

// The comparison's table is open when a write starts (the table stays on screen while the
// frames go): "Use module's values" waits for it.
void DeskWindowTest::moduleValuesWaitForAWrite() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--set", "16=696e74"});
    d.openAndProgram(module);
    QTRY_VERIFY(d.action("actionCompare")->isEnabled());
    bool useOfferedMidWrite = true;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, &d.desk, [&] {
        auto* dialog = qobject_cast<CompareDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* write = d.terminal().findChild<QPushButton*>("Command4");
        if (d.terminal().session().writeStep() == 0 && write->isEnabled()) {
            click(write);
            return;
        }
        if (d.terminal().session().writeStep() < 3) return;
        auto* use = dialog->findChild<QPushButton*>("useModule");
        useOfferedMidWrite = use->isEnabled();
        click(use);
        if (dialog->isVisible()) click(dialog->findChild<QPushButton*>("close"));
        poller.stop();
    });
    poller.start(5);
    d.action("actionCompare")->trigger();
    auto* status = d.terminal().findChild<QLabel*>("labStat");
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString(" Write verified "), 25000);
    QVERIFY(!useOfferedMidWrite);
    QCOMPARE(d.field(Field::APN)->text(), QString("inet-gprs.mtel.bg"));
    QCOMPARE(module.stored(16), QByteArray("inet-gprs.mtel.bg"));
}

void DeskWindowTest::filesWaitForAReadOrAComparison_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("Read par.") << "read";
    QTest::newRow("Compare with module") << "compare";
}

// A read or a comparison is running (block 8 answers late): every command that would
// replace the shown values waits for it, so that what the read or the comparison ends
// with is measured against the window as it stood.
void DeskWindowTest::filesWaitForAReadOrAComparison() {
    QFETCH(QString, operation);
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--set", "3=313130303432",
                                                        "--delay-block", "8", "--delay", "1500"});
    d.openAndProgram(module);
    ParameterValues other = d.terminal().shownValues();
    other.text(Field::Obj) = "0777";
    other.text(Field::APN) = "customer-b";
    writeFile(d.path("b.r5k9"), writeConfiguration(other));
    d.chosen = d.path("b.r5k9");
    const QString shownObject = d.field(Field::Obj)->text();
    QVERIFY(shownObject != "0777");
    CompareOperator comparison("close");

    if (operation == "read")
        click(d.terminal().findChild<QPushButton*>("Command3"));
    else
        d.action("actionCompare")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(d.terminal().session().readStep(), qint16(8), 5000);
    for (const char* name : {"actionOpen", "actionCompare", "actionHistory"})
        QVERIFY2(!d.action(name)->isEnabled(), name);
    QVERIFY(!d.desk.findChild<QMenu*>("menuRecent")->menuAction()->isEnabled());
    QTest::keyClick(&d.desk, Qt::Key_O, Qt::ControlModifier);
    d.action("actionOpen")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(d.terminal().session().readStep(), qint16(0), 10000);

    if (operation == "read") {
        // Blocks 1 to 7 came before the file was offered: they stay the module's.
        QCOMPARE(d.field(Field::Obj)->text(), QString("0042"));
    } else {
        QTRY_VERIFY(!comparison.summary.isEmpty());
        QCOMPARE(d.field(Field::Obj)->text(), shownObject);
    }
    QVERIFY(d.field(Field::APN)->text() != "customer-b");
    for (const char* name : {"actionOpen", "actionCompare", "actionHistory"})
        QVERIFY2(d.action(name)->isEnabled(), name);
    QVERIFY(d.desk.findChild<QMenu*>("menuRecent")->menuAction()->isEnabled());
}

// What the bar says while a write and its read-back run, after "Active" and after RS.
void DeskWindowTest::statusBarFollowsTheWork() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    auto* status = d.terminal().findChild<QLabel*>("labStat");
    SentenceRecorder bar(d.desk);
    click(d.terminal().findChild<QPushButton*>("Command3"));
    QTRY_COMPARE_WITH_TIMEOUT(d.terminal().session().readStep(), qint16(0), 10000);
    QTRY_VERIFY(d.desk.statusSentence().startsWith("Read 21 blocks in "));
    // A fast read passes some blocks between two looks; those seen go up from block 1.
    const QStringList reading = bar.sentences.filter(QRegularExpression("^Reading block \\d+ of 21$"));
    QVERIFY2(!reading.isEmpty() && reading.first() == "Reading block 1 of 21",
             qPrintable(bar.sentences.join(" | ")));
    int last = 0;
    for (const QString& sentence : reading) {
        const int block = sentence.section(' ', 2, 2).toInt();
        QVERIFY2(block > last, qPrintable(bar.sentences.join(" | ")));
        last = block;
    }

    bar.sentences.clear();
    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString(" Write verified "), 20000);
    QCOMPARE(d.desk.statusSentence(), QString("Write verified: 21 blocks"));
    QStringList writing = bar.sentences.filter(QRegularExpression("^Writing block "));
    // One frame every 500 ms; the last one's sentence may last only until its
    // acknowledgement, a few milliseconds.
    QStringList expected;
    for (int k = 1; k <= 20; ++k)
        expected << QString("Writing block %1 of 21").arg(k);
    QVERIFY2(writing.mid(0, 20) == expected, qPrintable(bar.sentences.join(" | ")));
    QVERIFY2(writing.size() == 20 || writing.last() == "Writing block 21 of 21",
             qPrintable(bar.sentences.join(" | ")));
    QVERIFY2(bar.sentences.contains("Reading back block 1 of 21"), qPrintable(bar.sentences.join(" | ")));

    click(d.terminal().findChild<QPushButton*>("Command6"));
    QCOMPARE(status->text(), QString(" Active mode "));
    QCOMPARE(d.desk.statusSentence(), QString("Module returned to normal operation"));
    click(d.terminal().findChild<QPushButton*>("Command2"));
    QVERIFY(!d.port.isOpen());
    QCOMPARE(d.desk.statusSentence(), QString("Port COM 1 closed"));
    QTest::qWait(300);
    QCOMPARE(d.desk.statusSentence(), QString("Port COM 1 closed"));
}

void DeskWindowTest::quittingAsksBeforeDiscardingEdits_data() {
    QTest::addColumn<QStringList>("edits"); // fields typed into ("7"), boxes ticked
    QTest::addColumn<bool>("byMenu");       // File -> Quit, or the window's close button
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addRow("no edit") << QStringList() << true << QString();
    QTest::addRow("one edit, menu") << QStringList{"txAPN"} << true
                                    << QString("Quit and discard 1 unwritten change?");
    QTest::addRow("two edits, close button")
        << QStringList{"txAPN", "Check8_0"} << false << QString("Quit and discard 2 unwritten changes?");
}

void DeskWindowTest::quittingAsksBeforeDiscardingEdits() {
    QFETCH(QStringList, edits);
    QFETCH(bool, byMenu);
    QFETCH(QString, question);
    Desk d;
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(d.openPortOn(pty.devicePath()));
    // Controls that take edits outside program mode: a module in program mode is a
    // question of its own.
    for (const QString& name : edits) {
        if (auto* edit = d.terminal().findChild<QLineEdit*>(name))
            typeOver(edit, "7");
        else
            click(d.terminal().findChild<QCheckBox*>(name));
    }
    const auto quit = [&] {
        if (byMenu)
            d.action("actionQuit")->trigger();
        else
            d.desk.close();
    };
    if (!question.isEmpty()) {
        Answer no(QMessageBox::No);
        quit();
        QCOMPARE(no.texts, QStringList{question});
        QVERIFY(d.desk.isVisible());
        QVERIFY(d.port.isOpen());
    }
    Answer yes(QMessageBox::Yes);
    quit();
    QCOMPARE(yes.texts, question.isEmpty() ? QStringList() : QStringList{question});
    QVERIFY(!d.desk.isVisible());
    QVERIFY(!d.port.isOpen());
    QTest::qWait(50);
    QCOMPARE(pty.readAvailable(), QByteArray()); // nothing sent on the way out
}

// Quitting in the middle of a write stops it only when the operator says so; the module
// is then left in program mode (no "Active"), to be written again.
void DeskWindowTest::quittingMidWriteAsks() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().writeStep() >= 3, 5000);
    {
        Answer no(QMessageBox::No);
        d.action("actionQuit")->trigger();
        QCOMPARE(no.texts, QStringList{"A write is running: stop it and quit?"});
    }
    QVERIFY(d.desk.isVisible());
    const int step = d.terminal().session().writeStep();
    QTRY_VERIFY(d.terminal().session().writeStep() > step); // the write goes on
    {
        Answer yes(QMessageBox::Yes);
        d.desk.close();
        QCOMPARE(yes.texts, QStringList{"A write is running: stop it and quit?"});
    }
    QVERIFY(!d.desk.isVisible());
    QVERIFY(!d.port.isOpen());
    QTest::qWait(600);
    QVERIFY(module.frames("write") < 21);
    QVERIFY(!module.received().contains(char(0xFA)));
}

void DeskWindowTest::quittingInProgramModeOffersActive_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<bool>("activeSent");
    QTest::addRow("send Active and quit") << "Send Active and quit" << true << true;
    QTest::addRow("quit") << "Quit" << true << false;
    QTest::addRow("cancel") << "Cancel" << false << false;
}

void DeskWindowTest::quittingInProgramModeOffersActive() {
    QFETCH(QString, answer);
    QFETCH(bool, quits);
    QFETCH(bool, activeSent);
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.openAndProgram(module);
    {
        AnswerBy operatorSays(answer);
        d.action("actionQuit")->trigger();
        QTRY_COMPARE(operatorSays.texts.size(), 1);
        QVERIFY2(operatorSays.texts.first().startsWith("The module is still in program mode"),
                 qPrintable(operatorSays.texts.first()));
        QStringList buttons = operatorSays.buttons.first();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "Quit", "Send Active and quit"}));
    }
    QTRY_COMPARE(d.desk.isVisible(), !quits);
    QCOMPARE(d.port.isOpen(), !quits);
    QTest::qWait(300);
    QCOMPARE(module.received().endsWith(char(0xFA)), activeSent);
    if (quits) return;
    // After "Active" nothing is left to ask.
    click(d.terminal().findChild<QPushButton*>("Command6"));
    Answer none(QMessageBox::Ok);
    d.action("actionQuit")->trigger();
    QVERIFY(!d.desk.isVisible());
    QCOMPARE(none.texts, QStringList());
}

// Program mode was confirmed, then RS closed the port: a command that needs the line
// sends nothing and claims nothing about the module.
void DeskWindowTest::nothingClaimedOnAClosedPort_data() {
    QTest::addColumn<QString>("command"); // a button's name, or a menu action's
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("caption");
    QTest::addRow("Write par.") << "Command4"
                                << "Nothing was written: the COM port is closed."
                                << "Nothing was written: the COM port is closed"
                                << " Program mode ";
    QTest::addRow("Compare") << "actionCompare"
                             << "Nothing was compared: the COM port is closed."
                             << "Nothing was compared: the COM port is closed"
                             << " Program mode ";
    QTest::addRow("Read par.") << "Command3"
                               << "The read request could not be sent: the COM port is closed."
                               << "Nothing was read: the COM port is closed"
                               << " Read ERROR !";
}

void DeskWindowTest::nothingClaimedOnAClosedPort() {
    QFETCH(QString, command);
    QFETCH(QString, box);
    QFETCH(QString, sentence);
    QFETCH(QString, caption);
    Desk d;
    Pty pty;
    QVERIFY(pty.isValid());
    QFile::link(pty.devicePath(), d.folder.filePath("com1"));
    auto* rs = d.terminal().findChild<QPushButton*>("Command2");
    click(rs);
    d.enterProgramMode();
    click(rs);
    QVERIFY(!d.port.isOpen());
    ModalBoxes boxes;
    if (QAction* action = d.action(qPrintable(command))) {
        QVERIFY(action->isEnabled());
        action->trigger();
    } else {
        click(d.terminal().findChild<QPushButton*>(command));
    }
    QTRY_COMPARE(boxes.texts, QStringList{box});
    QCOMPARE(d.desk.statusSentence(), sentence);
    QCOMPARE(d.terminal().findChild<QLabel*>("labStat")->text(), caption);
    QCOMPARE(d.terminal().session().writeStep(), qint16(0));
}

// Program mode was confirmed on COM 1, then RS closed the port and COM `reopened` was
// opened: another COM number leads to a module nobody has reset.
void DeskWindowTest::anotherPortIsAnotherModule_data() {
    QTest::addColumn<int>("reopened");
    QTest::addColumn<bool>("programModeHolds");
    QTest::addRow("COM 2") << 2 << false;
    QTest::addRow("COM 1 again") << 1 << true;
}

void DeskWindowTest::anotherPortIsAnotherModule() {
    QFETCH(int, reopened);
    QFETCH(bool, programModeHolds);
    Desk d;
    Pty first, second;
    QVERIFY(first.isValid() && second.isValid());
    QFile::link(first.devicePath(), d.folder.filePath("com1"));
    QFile::link(second.devicePath(), d.folder.filePath("com2"));
    auto* rs = d.terminal().findChild<QPushButton*>("Command2");
    auto* caption = d.terminal().findChild<QLabel*>("labStat");
    click(rs);
    d.enterProgramMode();
    QCOMPARE(caption->text(), QString(" Program mode "));
    click(rs);
    pick(d.terminal().findChild<QComboBox*>("cmbPort2"), reopened - 1);
    click(rs);
    QVERIFY(d.port.isOpen());
    QCOMPARE(d.port.portNumber(), reopened);

    QCOMPARE(caption->text(), programModeHolds ? QString(" Program mode ") : QString(" Reset the module "));
    for (const char* button : {"Command3", "Command4", "Command6"})
        QCOMPARE(d.terminal().findChild<QPushButton*>(button)->isEnabled(), programModeHolds);
    QVERIFY(!d.terminal().findChild<QPushButton*>("Command5")->isEnabled()); // no notice came
    QCOMPARE(d.field(Field::Obj)->isEnabled(), programModeHolds);
    QCOMPARE(d.action("actionCompare")->isEnabled(), programModeHolds);
    QCOMPARE(d.desk.statusSentence().startsWith("Reset the module"), !programModeHolds);
    if (programModeHolds) return;
    // The module on COM 2 announces itself and is confirmed: work goes on there.
    d.enterProgramMode();
    QCOMPARE(caption->text(), QString(" Program mode "));
    QVERIFY(d.terminal().findChild<QPushButton*>("Command4")->isEnabled());
}

// The bar says what the caption says, also while a box waits and right after "Active";
// a far end that hangs up is a port lost, not one the operator closed.
void DeskWindowTest::statusBarAgreesWithTheCaption() {
    Desk d;
    auto pty = std::make_unique<Pty>();
    QVERIFY(pty->isValid());
    QFile::link(pty->devicePath(), d.folder.filePath("com1"));
    click(d.terminal().findChild<QPushButton*>("Command2"));
    auto* caption = d.terminal().findChild<QLabel*>("labStat");

    // "Active" at once after the confirmation, while the reset window still counts down.
    d.terminal().receive(QByteArray(1, char(0xA4)));
    d.terminal().receive(QByteArray(1, char(0xC2)));
    click(d.terminal().findChild<QPushButton*>("Command6"));
    QCOMPARE(caption->text(), QString(" Active mode "));
    QTest::qWait(400);
    QCOMPARE(d.desk.statusSentence(), QString("Module returned to normal operation"));

    // A refused write: while its box is open the bar already says how it ended.
    d.enterProgramMode();
    typeOver(d.field(Field::Obj), "9000");
    QString sentenceUnderBox;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, &d.desk, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        sentenceUnderBox = d.desk.statusSentence();
        box->button(QMessageBox::Ok)->click();
    });
    poller.start(5);
    click(d.terminal().findChild<QPushButton*>("Command4"));
    QCOMPARE(sentenceUnderBox, QString("Nothing was written: a value cannot go to the module"));
    poller.stop();

    // The module's end hangs up.
    ModalBoxes boxes;
    pty.reset();
    QTRY_VERIFY(!d.port.isOpen());
    QCOMPARE(d.desk.statusSentence(), QString("Port COM 1 lost: the line to the module is gone"));
}

// A write whose object number did not reach the module marks Obj red; once the window
// takes the module's values, Obj matches the module and is no longer marked.
void DeskWindowTest::statusBarSaysHowAWriteEnded_data() {
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("said");
    QTest::newRow("every frame confirmed, block 21 of the read-back unanswered")
        << QStringList{"--silent-from", "21"}
        << "The write could not be verified: no answer from the module (block 21)";
    QTest::newRow("the last frame lost: never confirmed")
        << QStringList{"--lose-write-frames", "21"} << "The write did not finish: write again";
}

// The bar says that the write did not finish only when its frames went unconfirmed; a
// write whose frames the module all took, but whose read-back stopped, says that.
void DeskWindowTest::statusBarSaysHowAWriteEnded() {
    QFETCH(QStringList, module);
    QFETCH(QString, said);
    Desk d;
    SimulatorProcess simulated(d.folder.filePath("com1"), QStringList{"--quiet-start"} + module);
    d.openAndProgram(simulated);
    typeOver(d.field(Field::Obj), "0777");
    ModalBoxes boxes;
    click(d.terminal().findChild<QPushButton*>("Command4"));
    QTRY_COMPARE_WITH_TIMEOUT(d.terminal().findChild<QLabel*>("labStat")->text(), QString(" Write ERROR !"),
                              40000);
    QCOMPARE(d.desk.statusSentence(), said);
}

void DeskWindowTest::takingTheModulesValuesClearsTheRedLabels() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"),
                            {"--quiet-start", "--set", "3=313130303432", "--lose-write-frames", "3"});
    d.openAndProgram(module);
    typeOver(d.field(Field::Obj), "0777");
    auto* label = d.terminal().findChild<QLabel*>("Label2");
    const auto red = [label] { return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0); };
    {
        ModalBoxes boxes;
        click(d.terminal().findChild<QPushButton*>("Command4"));
        QTRY_COMPARE_WITH_TIMEOUT(d.terminal().findChild<QLabel*>("labStat")->text(),
                                  QString(" Write ERROR !"), 20000);
        QTRY_COMPARE(boxes.texts, QStringList{"The module does not hold what was written."});
    }
    QVERIFY(red());
    CompareOperator compare("useModule");
    d.action("actionCompare")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(d.field(Field::Obj)->text(), QString("0042"), 10000);
    QCOMPARE(compare.rows.first(), (QStringList{"Obj", "0777", "0042"}));
    QVERIFY(!red());
}

// "Read par." pressed twice quickly, and a read cut off by closing the port: the fields
// the read emptied are not the operator's edits, so nothing is asked and nothing marked.
void DeskWindowTest::fieldsAReadEmptiedAreNoEdits() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--delay", "100"});
    d.openAndProgram(module);
    auto* read = d.terminal().findChild<QPushButton*>("Command3");
    {
        Answer no(QMessageBox::No);
        click(read);
        click(read);
        QTest::qWait(50);
        QCOMPARE(no.texts, QStringList());
    }
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().readStep() >= 4, 10000);
    {
        ModalBoxes boxes;
        click(d.terminal().findChild<QPushButton*>("Command2")); // the read is cut off
        QVERIFY(!d.port.isOpen());
    }
    QCOMPARE(d.field(Field::ACsense)->text(), QString()); // not read
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList());
    QCOMPARE(d.italicFields(), QStringList());
    // Typing into an emptied field is an edit.
    typeOver(d.field(Field::ACsense), "7");
    QCOMPARE(d.terminal().unwrittenChanges(), QStringList{"AC-OK"});
}

// An edit made while a read runs, and "Read par." pressed again: the question about it
// closes by itself when the running read ends, and no second read begins.
void DeskWindowTest::questionEndsWithTheReadItWasAbout() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--delay", "100"});
    d.openAndProgram(module);
    auto* read = d.terminal().findChild<QPushButton*>("Command3");
    click(read);
    QTRY_VERIFY_WITH_TIMEOUT(d.terminal().session().readStep() >= 2, 10000);
    typeOver(d.field(Field::APNun), "someone");
    QString asked;
    bool answeredByTest = false;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, &d.desk, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        asked = box->text();
        // Left alone; only a box still open long after the read is closed here.
        if (d.terminal().session().readStep() == 0 && !box->property("late").toBool()) {
            box->setProperty("late", true);
            QTimer::singleShot(3000, box, [box, &answeredByTest] {
                answeredByTest = true;
                box->button(QMessageBox::No)->click();
            });
        }
    });
    poller.start(5);
    click(read); // returns once the box has closed
    QCOMPARE(asked, QString("Discard 1 unwritten change?"));
    QVERIFY(!answeredByTest);
    QCOMPARE(d.terminal().session().readStep(), qint16(0)); // no second read
    QVERIFY(d.desk.statusSentence().startsWith("Read 21 blocks in "));
}

void DeskWindowTest::editMadeDuringAWrite_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<bool>("duringReadBack"); // typed once the read-back has passed block 2, else
                                              // once blocks 1 and 2 have gone
    QTest::addColumn<QString>("delayMs");     // how late the module answers
    QTest::addColumn<QByteArray>("stored");   // what the module holds afterwards
    QTest::addColumn<QString>("sentence");    // the status bar's at the end
    QTest::addColumn<QStringList>("unwritten");

    const QString asSent("Write verified: 21 blocks as sent; 1 unwritten change made since");
    QTest::newRow("GSM_3 before its frame") << Field::GSMnum_3 << false << "0" << QByteArray("359777")
                                            << "Write verified: 21 blocks" << QStringList();
    QTest::newRow("GSM_1 after its frame")
        << Field::GSMnum << false << "0" << QByteArray("359") << asSent << QStringList{"GSM_1"};
    QTest::newRow("GSM_1 during the read-back, late module")
        << Field::GSMnum << true << "150" << QByteArray("359") << asSent << QStringList{"GSM_1"};
}

// The fields stay open while a write runs. What is typed into a block before its frame
// leaves is written and verified; what is typed after stays in its field as an
// unwritten change: not replaced by the read-back, not taken for the module's, and
// asked about before a read would discard it.
void DeskWindowTest::editMadeDuringAWrite() {
    QFETCH(Field, field);
    QFETCH(bool, duringReadBack);
    QFETCH(QString, delayMs);
    QFETCH(QByteArray, stored);
    QFETCH(QString, sentence);
    QFETCH(QStringList, unwritten);
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start", "--delay", delayMs});
    d.openAndProgram(module);
    auto* status = d.terminal().findChild<QLabel*>("labStat");
    click(d.terminal().findChild<QPushButton*>("Command4"));
    const ModuleSession& link = d.terminal().session();
    const auto readingBack = [&link] { return link.readKind() == ReadKind::ReadBack; };
    if (duringReadBack)
        QTRY_VERIFY_WITH_TIMEOUT(readingBack() && link.readStep() >= 3, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(link.writeStep() >= 3, 5000);
    QVERIFY(link.writeStep() <= 12 && (link.writeStep() != 0 || readingBack())); // block 13 has not gone
    typeOver(d.field(field), "359777");
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString(" Write verified "), 25000);

    QCOMPARE(module.stored(parameter(field).block), stored);
    QCOMPARE(d.field(field)->text(), QString("359777"));
    QCOMPARE(d.terminal().unwrittenChanges(), unwritten);
    QCOMPARE(d.italicFields(),
             unwritten.isEmpty() ? QStringList() : QStringList{catalogue::fieldControl(field).objectName});
    QCOMPARE(d.desk.statusSentence(), sentence);
    Answer no(QMessageBox::No);
    click(d.terminal().findChild<QPushButton*>("Command3"));
    QCOMPARE(no.texts, unwritten.isEmpty() ? QStringList() : QStringList{"Discard 1 unwritten change?"});
    QCOMPARE(d.field(field)->text(), unwritten.isEmpty() ? QString() : QString("359777"));
}

QTEST_MAIN(DeskWindowTest)
#include "tst_desk_window.moc"
