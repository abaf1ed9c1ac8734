/*
 * These tests check the terminal window that edits a module's parameters over a serial port. Each
 * test builds a Fixture: a SerialPort whose COM numbers resolve through symlinks in a temporary
 * folder, and a TerminalWindow on that port, with its controls looked up by object name. Module
 * traffic is fed straight to window->receive(), and LinkTimer expiries are simulated by emitting
 * tick. When a port must really open, a COM number is linked to a Pty and Command2 is clicked, and
 * the Pty shows what was sent. Data-driven rows cover the design's texts, defaults, length limits,
 * placement arithmetic, the server-count rule and the captions and message boxes (counted with
 * ModalBoxes) that each session event brings.
 */
#include "model/OperatorPresets.h"
#include "model/ParameterCatalogue.h"
#include "serial/LinkTimer.h"
#include "serial/SerialPort.h"
#include "support/ModalBoxes.h"
#include "support/Pty.h"
#include "support/WindowDriver.h"
#include "ui/ControlCatalogue.h"
#include "ui/TerminalWindow.h"
#include "ui/TypedLengthLimit.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// A window on its own port, whose COM numbers lead wherever the test links them.
struct Fixture {
    // Declared first, so the folder exists when port is built from its path. Members are destroyed
    // in reverse order, so it also outlives both the port and the window. linkCom places the comN
    // links here.
    QTemporaryDir links;
    SerialPort port{links.path()};
    // Made in the constructor once the port number is set. As the last member it is destroyed
    // first, before the port it was built on.
    std::unique_ptr<TerminalWindow> window;

    // The port number is set before the window exists because the window picks its list entry from
    // it at start-up, which startupSelectsTheDesignPort checks for 1, 16 and 17. A window that is
    // not exposed only warns, so tests that need no painting still run.
    explicit Fixture(int designPort = 1) {
        port.setPortNumber(designPort);
        window = std::make_unique<TerminalWindow>(port);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
    }
    // Looks a control up by object name anywhere under the window. A missing control stops the
    // whole run with qFatal rather than failing one check, since the callers dereference the
    // result at once.
    template <typename T> T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    // Maps a parameter field to its line edit through the catalogue's object name, so the tests
    // never spell those names themselves.
    QLineEdit* field(Field f) const { return control<QLineEdit>(catalogue::fieldControl(f).objectName); }
    // Makes comN in the links folder a symlink to target. The test thereby decides what a COM
    // number opens: a Pty, or a path that does not exist.
    void linkCom(int n, const QString& target) const {
        QFile::link(target, links.filePath(QString("com%1").arg(n)));
    }
    // The two lamps share one place. childAt at a point 3 px inside the green lamp's corner
    // returns whichever lamp is on top there, so the result is the lamp the user sees.
    QWidget* lampInFront() const {
        auto* green = control<QWidget>("imgConnected2");
        return green->parentWidget()->childAt(green->geometry().topLeft() + QPoint(3, 3));
    }
    QString tooltip(const char* name) const { return control<QWidget>(name)->toolTip(); }
    // The module announces itself and confirms program mode.
    void enterProgramMode() const {
        window->receive(QByteArray(1, char(0xA4)));
        window->receive(QByteArray(1, char(0xC2)));
        // Emitting tick stands in for Timer2 running out, whose interval is 2000 ms, so the test
        // waits for nothing.
        emit control<LinkTimer>("Timer2")->tick();
    }
};

// QComboBox::initStyleOption() is protected; a member pointer named through a subclass
// reaches it, so the test sees the same option the list paints itself with.
struct ComboStyleOption : QComboBox {
    static QStyleOptionComboBox of(const QComboBox* combo) {
        QStyleOptionComboBox option;
        (combo->*(&ComboStyleOption::initStyleOption))(&option);
        return option;
    }
};
} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void startupState();
    void designDefaults_data();
    void designDefaults();
    void startupSelectsTheDesignPort_data();
    void startupSelectsTheDesignPort();
    void typingStopsAtTheMaximum_data();
    void typingStopsAtTheMaximum();
    void programTextIsKeptWhole();
    void windowKeepsItsSize();
    void centringCountsTheFrame_data();
    void centringCountsTheFrame();
    void portListShowsEachEntryWhole_data();
    void portListShowsEachEntryWhole();
    void topRowStaysInTheClientArea();
    void visibleControlsDoNotOverlap();
    void operatorPresets();
    void operatorListAppliesOnlyAPick_data();
    void operatorListAppliesOnlyAPick();
    void serverCountRule_data();
    void serverCountRule();
    void serverCountFromARead_data();
    void serverCountFromARead();
    void openingAMissingPortShowsOneBox();
    void openAndCloseAPort();
    void lampClicks();
    void farEndVanishingClosesThePort();
    void timerEnabledAgainKeepsItsPhase();
    void lineErrorStopsARead();
    void captionsSayWhatHappened_data();
    void captionsSayWhatHappened();
    void designTexts_data();
    void designTexts();
    void designListsAndTimers();
    void closingTheWindowClosesThePort();
};

void WindowTest::startupState() {
    Fixture f;
    QCOMPARE(f.window->windowTitle(), QString("ZUvori for GSM-R5K9 - ver.3.6.19"));
    auto* list = f.control<QComboBox>("cmbPort2");
    QCOMPARE(list->count(), 16);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(list->itemText(i), QString("COM %1").arg(i + 1));
        // The number travels in the item data as well as the text: entry i holds i + 1, so index 2
        // means COM 3, as the later tests that pick 2 rely on.
        QCOMPARE(list->itemData(i).toInt(), i + 1);
    }
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(list->isEnabled());
    QCOMPARE(f.port.portNumber(), 1);
    QCOMPARE(f.lampInFront()->objectName(), QString("imgNotConnected2"));
    QCOMPARE(f.tooltip("Command2"), QString("OPEN COM Port"));
    for (Field field : {Field::Obj, Field::RF, Field::Sys, Field::Test, Field::Rele, Field::OPsense,
                        Field::CLsense, Field::ALsense, Field::RSsense, Field::ACTRsense, Field::ACsense,
                        Field::GSMnum, Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4, Field::RingTime})
        QVERIFY2(!f.field(field)->isEnabled(), catalogue::fieldControl(field).objectName);
    for (const char* name : {"Command1", "Command3", "Command4", "Command5", "Command6"})
        QVERIFY2(!f.control<QPushButton>(name)->isEnabled(), name);
    for (Field field : {Field::SRV, Field::APN, Field::APNun, Field::APNps})
        QVERIFY(f.field(field)->isEnabled());
    const ModuleSession& s = f.window->session();
    QCOMPARE(QList<int>({s.resetSeen(), s.programMode(), s.readHeldForWrite(), s.readStep(), s.writeStep()}),
             QList<int>({0, 0, 0, 0, 0}));
    QCOMPARE(f.control<QProgressBar>("ProgressBar1")->value(), 0);
    QCOMPARE(f.control<QProgressBar>("ProgressBar1")->maximum(), 21);
    QCOMPARE(f.control<QLabel>("labStat")->text(), QString(" ? ? ? ? ? ? ? ? ?"));
    QCOMPARE(f.field(Field::APN)->text(), QString("inet-gprs.mtel.bg"));
    QCOMPARE(f.field(Field::APNps)->echoMode(), QLineEdit::Password);
    for (const char* timer : {"Timer1", "Timer2", "Timer3"})
        QVERIFY(!f.control<LinkTimer>(timer)->isEnabled());
    QCOMPARE(f.control<LinkTimer>("Timer2")->interval(), 2000);
    // Command1 exists but is hidden, so visibleControlsDoNotOverlap, which takes only visible
    // children, leaves it out.
    QVERIFY(!f.control<QPushButton>("Command1")->isVisible());
    QCOMPARE(f.control<QLabel>("Label6")->buddy(), f.field(Field::GSMnum));
}

void WindowTest::designDefaults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // There is one row for each catalogued field, with its default text from the parameter table.
    // Only SRV, APNun and APNps are expected to start enabled, as startupState also checks.
    for (const auto& control : catalogue::fieldControls())
        if (control.field != Field::APN) // start-up fills it from the first preset
            QTest::newRow(control.objectName)
                << control.objectName << parameter(control.field).defaultText
                << (control.field == Field::SRV || control.field == Field::APNun ||
                    control.field == Field::APNps);
    // The eight server address and port boxes and txSource are checked with fixed texts, and all
    // of them start locked.
    for (int n = 1; n <= 4; ++n) {
        QTest::newRow(qPrintable(QString("txtIP_%1").arg(n)))
            << QString("txtIP_%1").arg(n) << "000.000.000.000" << false;
        QTest::newRow(qPrintable(QString("txtPort_%1").arg(n)))
            << QString("txtPort_%1").arg(n) << "00000" << false;
    }
    QTest::newRow("txSource") << "txSource"
                              << "1" << false;
}

// Every row builds a fresh window, so the check-box and option checks below run once per row,
// whatever box the row names.
void WindowTest::designDefaults() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    Fixture f;
    auto* edit = f.window->findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->isEnabled(), enabled);
    // Check boxes and options as designed, and never locked.
    const QStringList ticked = {"Check8_1", "Check9_6", "Check9_7"};
    for (auto* box : f.window->findChildren<QCheckBox*>()) {
        QCOMPARE(box->isChecked(), ticked.contains(box->objectName()));
        QVERIFY(box->isEnabled());
    }
    QVERIFY(f.control<QRadioButton>("Option1_0")->isChecked());
    QVERIFY(!f.control<QRadioButton>("Option1_1")->isChecked());
}

void WindowTest::startupSelectsTheDesignPort_data() {
    QTest::addColumn<int>("designPort");
    // index is the list position expected for the design port, and -1 marks a number the list has
    // no entry for.
    QTest::addColumn<int>("index");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("16") << 16 << 15;
    QTest::newRow("outside the list: nothing selected") << 17 << -1;
}

void WindowTest::startupSelectsTheDesignPort() {
    QFETCH(int, designPort);
    QFETCH(int, index);
    Fixture f(designPort);
    auto* list = f.control<QComboBox>("cmbPort2");
    // With no entry for 17, no index can be expected. The row instead checks that the shown text
    // stays COM 1 and that the port keeps 17 rather than taking what the list shows.
    if (index >= 0)
        QCOMPARE(list->currentIndex(), index);
    else
        QCOMPARE(list->currentText(), QString("COM 1")); // a combo box always shows an entry
    QCOMPARE(f.port.portNumber(), designPort);
    // The APN check shows that an unmatched design port does not cut start-up short.
    QCOMPARE(f.field(Field::APN)->text(), QString("inet-gprs.mtel.bg")); // later steps still ran
}

void WindowTest::typingStopsAtTheMaximum_data() {
    QTest::addColumn<int>("fieldIndex");
    QTest::addColumn<int>("maximum");
    // Rows carry the field as an int, which the test casts back with Field(fieldIndex). The
    // maximum comes from the parameter table, so the test follows any change made there.
    for (const auto& control : catalogue::fieldControls())
        QTest::newRow(control.objectName) << int(control.field) << parameter(control.field).maxLength;
}

void WindowTest::typingStopsAtTheMaximum() {
    QFETCH(int, fieldIndex);
    QFETCH(int, maximum);
    Fixture f;
    const Field field = Field(fieldIndex);
    // Most boxes start locked (see startupState), and a disabled line edit takes no keys, so each
    // box is enabled before typing.
    f.field(field)->setEnabled(true);
    QLineEdit* edit = f.field(field);
    // Digits every box takes as they are (the server count rewrites values above 4).
    typeOver(edit, QString(40, QChar('1')));
    // Forty ones are typed, and only the first maximum of them may land. A box with a maximum of
    // 14 ends with fourteen ones.
    QCOMPARE(edit->text(), QString(maximum, QChar('1')));
    // A paste keeps what fits.
    QApplication::clipboard()->setText(QString(40, QChar('2')));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(maximum, QChar('2')));
}

void WindowTest::programTextIsKeptWhole() {
    Fixture f;
    const QString longer(40, QChar('9'));
    // setWholeText puts text into a box past its typed maximum, and the whole forty characters
    // must show.
    TypedLengthLimit::setWholeText(f.field(Field::Sys), longer);
    TypedLengthLimit::setWholeText(f.field(Field::APN), longer);
    QCOMPARE(f.field(Field::Sys)->text(), longer);
    QCOMPARE(f.field(Field::APN)->text(), longer);
    // A box already holding more takes nothing further, but can be shortened.
    f.field(Field::Sys)->setEnabled(true);
    QLineEdit* sys = f.field(Field::Sys);
    sys->setFocus();
    // end(false) moves the cursor to the end without selecting, so the key press tries to append
    // rather than replace.
    sys->end(false);
    QTest::keyClick(sys, Qt::Key_1);
    QCOMPARE(sys->text(), longer);
    QTest::keyClick(sys, Qt::Key_Backspace);
    // Backspace takes the forty characters to 39, so an over-long box can always be shortened.
    QCOMPARE(sys->text().size(), 39);
}

void WindowTest::windowKeepsItsSize() {
    Fixture f;
    const QSize designed = f.window->size();
    // At 15 twips a pixel, 5355 / 15 = 357 and 3960 / 15 = 264.
    QCOMPARE(designed, QSize(357, 264)); // 5355 x 3960 twips
    // Larger, smaller and one-dimension-only resizes must all leave that size. The 1 ms wait lets
    // any deferred resize handling run before the compare.
    for (QSize attempt : {QSize(800, 600), QSize(200, 100), QSize(357, 500), QSize(500, 264)}) {
        f.window->resize(attempt);
        QTest::qWait(1);
        QCOMPARE(f.window->size(), designed);
    }
}

void WindowTest::centringCountsTheFrame_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("clientOffset");
    QTest::addColumn<QRect>("available");
    // client is the expected top-left of the client area, not of the frame. With no frame, (1280 -
    // 357) / 2 = 461.5 falls to 461, and (1024 - 264) / 2 = 380.
    QTest::addColumn<QPoint>("client");
    // The window is 357 x 264; a frame of 4 px sides and bottom and a 26 px title bar
    // makes it 365 x 294.
    QTest::newRow("no frame") << QSize(357, 264) << QPoint(0, 0) << QRect(0, 0, 1280, 1024)
                              << QPoint(461, 380);
    // (1280 - 365) / 2 = 457.5 falls to 457, and adding the 4 px left border gives 461. (1024 -
    // 294) / 2 = 365, and adding the 26 px title bar gives 391.
    QTest::newRow("title bar and borders")
        << QSize(365, 294) << QPoint(4, 26) << QRect(0, 0, 1280, 1024) << QPoint(461, 391);
    // The area's own top edge adds in: (992 - 294) / 2 = 349, then 349 + 32 + 26 = 407.
    QTest::newRow("a panel at the top")
        << QSize(365, 294) << QPoint(4, 26) << QRect(0, 32, 1280, 992) << QPoint(461, 407);
    // The area's left edge counts too: 1920 + 457 + 4 = 2381, so a screen that does not start at 0
    // is handled.
    QTest::newRow("the screen on the right")
        << QSize(365, 294) << QPoint(4, 26) << QRect(1920, 0, 1280, 1024) << QPoint(2381, 391);
    // Both gaps are odd: (800 - 365) / 2 = 217.5 and (601 - 294) / 2 = 153.5. Both halves are
    // dropped, giving 217 + 4 = 221 and 153 + 26 = 179.
    QTest::newRow("an odd gap") << QSize(365, 294) << QPoint(4, 26) << QRect(0, 0, 800, 601)
                                << QPoint(221, 179);
    // The frame is wider and taller than 320 x 240, so it is not centred but placed at the area's
    // top-left, (0, 24). The client then sits at (4, 50), and the title bar stays on the area
    // where it can be grabbed.
    QTest::newRow("larger than the area: title bar kept on it")
        << QSize(365, 294) << QPoint(4, 26) << QRect(0, 24, 320, 240) << QPoint(4, 50);
}

void WindowTest::centringCountsTheFrame() {
    QFETCH(QSize, frame);
    QFETCH(QPoint, clientOffset);
    QFETCH(QRect, available);
    QFETCH(QPoint, client);
    // centredTopLeft is called directly with made-up frames and areas, so no window manager or
    // real screen is involved.
    QCOMPARE(centredTopLeft(frame, clientOffset, available), client);
}

void WindowTest::portListShowsEachEntryWhole_data() {
    QTest::addColumn<int>("index");
    for (int n = 1; n <= 16; ++n)
        QTest::newRow(qPrintable(QString("COM %1").arg(n))) << n - 1;
}

// "COM 10" to "COM 16" differ only in their last digit: cut short, they look alike.
void WindowTest::portListShowsEachEntryWhole() {
    QFETCH(int, index);
    Fixture f;
    auto* list = f.control<QComboBox>("cmbPort2");
    const QString entry = list->itemText(index);
    // This is the option the combo paints with (see ComboStyleOption). The edit-field rect taken
    // from it is therefore the width the style really leaves for text once the arrow and frame are
    // taken out.
    const QStyleOptionComboBox option = ComboStyleOption::of(list);
    const QRect textArea =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // The whole entry is measured in the list's own font. The row fails when the entry is wider
    // than that rect, and the message gives both numbers.
    const int needed = list->fontMetrics().horizontalAdvance(entry);
    QVERIFY2(needed <= textArea.width(), qPrintable(QString("\"%1\" needs %2 px, the list shows %3 px")
                                                        .arg(entry)
                                                        .arg(needed)
                                                        .arg(textArea.width())));
}

void WindowTest::topRowStaysInTheClientArea() {
    Fixture f;
    const QRect client = f.window->rect();
    auto* frame = f.control<QFrame>("Frame2");
    const QStringList row = {"Frame2", "ProgressBar1", "labStat", "Command5", "Command6"};
    // Frame2 itself is part of this row, and it must lie inside the window's rect like the others.
    for (const QString& name : row)
        QVERIFY2(client.contains(f.control<QWidget>(qPrintable(name))->geometry()), qPrintable(name));
    // The port controls have their geometry in Frame2's coordinates, so they are checked against
    // its contents rect, which leaves out the frame's border.
    for (const char* name : {"Command2", "imgConnected2", "imgNotConnected2", "cmbPort2"})
        QVERIFY2(frame->contentsRect().contains(f.control<QWidget>(name)->geometry()), name);
}

// Besides the two lamps, which share one place by design.
void WindowTest::visibleControlsDoNotOverlap() {
    Fixture f;
    // The window and Frame2 are checked separately, each over its direct children only, because
    // geometry is in parent coordinates and rects from two parents cannot be compared. Dropping
    // imgConnected2 lets the lamp pair count once.
    for (QWidget* parent : {static_cast<QWidget*>(f.window.get()), f.control<QWidget>("Frame2")}) {
        QList<QWidget*> shown;
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->objectName() != "imgConnected2") shown << child;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
    }
}

void WindowTest::operatorPresets() {
    Fixture f;
    auto* list = f.control<QComboBox>("Combo1");
    // Hand-typed user and password are overwritten by every pick. Entry 2 fills both from its
    // preset, entry 1 leaves the password empty, and entry 0 empties the user.
    f.field(Field::APNun)->setText("someone");
    f.field(Field::APNps)->setText("else");
    pick(list, 2);
    QCOMPARE(f.field(Field::APN)->text(), QString("internet.vivacom.bg"));
    QCOMPARE(f.field(Field::APNun)->text(), QString("tolvema"));
    QCOMPARE(f.field(Field::APNps)->text(), QString("tolvema"));
    pick(list, 1);
    QCOMPARE(f.field(Field::APN)->text(), QString("internet.mvjjde.bg"));
    QCOMPARE(f.field(Field::APNun)->text(), QString("mvjjde"));
    QCOMPARE(f.field(Field::APNps)->text(), QString());
    pick(list, 0);
    // Entry 0's APN is checked only by length: 17, the length of the APN shown at start-up.
    QCOMPARE(f.field(Field::APN)->text().size(), 17);
    QCOMPARE(f.field(Field::APNun)->text(), QString());

    // After "Read par." has blanked the list, picking the same entry again fills again.
    f.enterProgramMode();
    f.field(Field::APN)->setText("edited");
    click(f.control<QPushButton>("Command3"));
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(f.field(Field::APN)->text(), QString("edited"));
    pick(list, 0);
    QCOMPARE(f.field(Field::APN)->text(), QString("inet-gprs.mtel.bg"));
}

void WindowTest::operatorListAppliesOnlyAPick_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");     // pressed after typing, 0 for none
    QTest::addColumn<int>("picked");  // entry then clicked in the open list, -1 for none
    QTest::addColumn<int>("applied"); // preset the GPRS boxes end with, -1 for none
    // Typed text followed by a key that leaves or confirms the list must never be taken for an
    // entry, not even when it spells one out whole.
    QTest::newRow("v, Tab") << "v" << int(Qt::Key_Tab) << -1 << -1;
    QTest::newRow("v, Return") << "v" << int(Qt::Key_Return) << -1 << -1;
    QTest::newRow("v, Enter") << "v" << int(Qt::Key_Enter) << -1 << -1;
    QTest::newRow("a whole entry, Tab") << "VIVACOM - BG" << int(Qt::Key_Tab) << -1 << -1;
    QTest::newRow("a whole entry, Return") << "VIVACOM - BG" << int(Qt::Key_Return) << -1 << -1;
    // Down on the list moves the selection from entry 0 to entry 1, which counts as a pick and
    // applies preset 1, with or without typing first.
    QTest::newRow("arrow Down") << "" << int(Qt::Key_Down) << -1 << 1;
    QTest::newRow("v, arrow Down") << "v" << int(Qt::Key_Down) << -1 << 1;
    QTest::newRow("v, then picked from the list") << "v" << 0 << 2 << 2;
}

// The operator's text in the list is never taken for an entry: only a pick fills the
// GPRS boxes, which may hold settings typed by hand.
void WindowTest::operatorListAppliesOnlyAPick() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, picked);
    QFETCH(int, applied);
    Fixture f;
    f.window->showGprsSettings(true); // the list lies below the designed area
    // The combo needs keyboard focus for typed keys and arrows to reach it, and that needs an
    // active window.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    typeOver(f.field(Field::APN), "apn.typed.by.hand");
    typeOver(f.field(Field::APNun), "someone");
    typeOver(f.field(Field::APNps), "else");
    auto* list = f.control<QComboBox>("Combo1");
    // activated is the signal a user's choice emits, so counting it tells a pick from mere typing.
    QSignalSpy activations(list, &QComboBox::activated);

    // Clicking the list's line edit must leave focus on the combo itself, so the key clicks sent
    // to list below go to its edit.
    QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), list);
    // Selecting the edit's text makes the typing replace the entry shown at start-up instead of
    // appending to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, typed);
    if (key) QTest::keyClick(list, Qt::Key(key));
    if (picked >= 0) pick(list, picked);

    const QStringList gprs = {f.field(Field::APN)->text(), f.field(Field::APNun)->text(),
                              f.field(Field::APNps)->text()};
    if (applied < 0) {
        QCOMPARE(gprs, QStringList({"apn.typed.by.hand", "someone", "else"}));
        QCOMPARE(activations.size(), 0);
        // The selection stays at entry 0, and the edit holds exactly what was typed, with no
        // completion that filled it out to an entry.
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->lineEdit()->text(), typed); // nothing completed it
    } else {
        const OperatorPreset& preset = zuvori::operatorPresets().at(applied);
        QCOMPARE(gprs, QStringList({preset.apn, preset.user, preset.password}));
        QCOMPARE(activations.size(), 1);
        QCOMPARE(list->currentIndex(), applied);
    }
}

void WindowTest::serverCountRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("gprsBefore");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("gprsAfter");
    // Values above 4 become 0, and so does 0 itself; both untick GPRS. The values 1 to 4 leave the
    // box as it was and never tick it. An empty box and a non-digit are left alone.
    QTest::newRow("0") << "0" << true << "0" << false;
    QTest::newRow("7 becomes 0") << "7" << true << "0" << false;
    QTest::newRow("9 becomes 0") << "9" << true << "0" << false;
    QTest::newRow("3 keeps ticked") << "3" << true << "3" << true;
    QTest::newRow("3 never ticks") << "3" << false << "3" << false;
    QTest::newRow("4") << "4" << true << "4" << true;
    QTest::newRow("empty") << "" << true << "" << true;
    QTest::newRow("letter") << "a" << true << "a" << true;
}

void WindowTest::serverCountRule() {
    QFETCH(QString, typed);
    QFETCH(bool, gprsBefore);
    QFETCH(QString, shown);
    QFETCH(bool, gprsAfter);
    Fixture f;
    auto* gprs = f.control<QCheckBox>("Check8_1");
    gprs->setChecked(gprsBefore);
    // The spy records every textChanged, including the one the rule causes by writing 0.
    QSignalSpy changes(f.field(Field::SRV), &QLineEdit::textChanged);
    typeOver(f.field(Field::SRV), typed);
    QCOMPARE(f.field(Field::SRV)->text(), shown);
    QCOMPARE(gprs->isChecked(), gprsAfter);
    // A value rewritten to "0" changes the text once more; that nested run settles.
    int zeros = 0;
    for (const auto& change : changes)
        zeros += change.first().toString() == "0";
    // Typing 7 gives the texts 7 and then 0, so exactly one 0. A nested run that wrote 0 a second
    // time would make it two and fail the row.
    QCOMPARE(zeros, shown == "0" ? 1 : 0);
}

void WindowTest::serverCountFromARead_data() {
    QTest::addColumn<QString>("shownBefore");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<bool>("gprsAfter");
    // A count read from the module goes through the same rule as typing. Block 5 has just ticked
    // GPRS, so only a rewrite to 0 unticks it.
    QTest::newRow("7 from the module") << "4" << 7 << "0" << false;
    QTest::newRow("0 from the module") << "4" << 0 << "0" << false;
    QTest::newRow("3 from the module") << "4" << 3 << "3" << true;
    // The text does not change, so the rule does not run: the module's GPRS bit stays.
    QTest::newRow("0 already shown") << "0" << 0 << "0" << true;
}

void WindowTest::serverCountFromARead() {
    QFETCH(QString, shownBefore);
    QFETCH(int, count);
    QFETCH(QString, shownAfter);
    QFETCH(bool, gprsAfter);
    Fixture f;
    Pty pty; // a read needs an open port for its requests
    f.linkCom(1, pty.devicePath());
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    // Both are set before the read, so a ticked GPRS box after the blocks can only come from the
    // replies.
    f.field(Field::SRV)->setText(shownBefore);
    f.control<QCheckBox>("Check8_1")->setChecked(false);
    f.enterProgramMode();
    click(f.control<QPushButton>("Command3"));
    // Blocks 1 to 15 as a module sends them; block 5 ticks the GPRS box.
    const QList<QByteArray> replies = {"R\x03"
                                       "359#\r",
                                       "R\x03"
                                       "359#\r",
                                       "R110001#\r",
                                       QByteArray("R\x02#\r"),
                                       QByteArray("R\xC0\x02#\r"),
                                       QByteArray("R\x00#\r", 4),
                                       "R\x02#\r",
                                       "R\x02#\r",
                                       "R\x02#\r",
                                       "R\x02#\r",
                                       "R\x05#\r",
                                       "R\x05#\r",
                                       "R\x03"
                                       "359#\r",
                                       "R\x03"
                                       "359#\r"};
    // Each reply is fed to receive() whole, one block a call. There are fourteen replies, and
    // after them the read stands at step 15. The reply with a zero byte is built with an explicit
    // length of 4, because a plain literal would end at the zero.
    for (const QByteArray& reply : replies)
        f.window->receive(reply);
    QCOMPARE(f.window->session().readStep(), qint16(15));
    QVERIFY(f.control<QCheckBox>("Check8_1")->isChecked());
    // The next reply carries count as its single data byte, so 7 arrives as the byte 7, not as the
    // digit.
    f.window->receive(QByteArray("R") + char(count) + "#\r");
    QCOMPARE(f.field(Field::SRV)->text(), shownAfter);
    QCOMPARE(f.control<QCheckBox>("Check8_1")->isChecked(), gprsAfter);
    QCOMPARE(f.window->session().readStep(), qint16(16));
}

void WindowTest::openingAMissingPortShowsOneBox() {
    Fixture f;
    // COM 3 is linked to a path that does not exist, so opening it must fail.
    f.linkCom(3, "/dev/zuvori-no-such-device");
    // Picking index 2 sets the port number to 3 at once, before any open is tried.
    pick(f.control<QComboBox>("cmbPort2"), 2);
    QCOMPARE(f.port.portNumber(), 3);
    ModalBoxes boxes;
    click(f.control<QPushButton>("Command2"));
    QTest::qWait(20);
    // The 20 ms wait gives a second or a late box the chance to appear before the count, which
    // must be exactly one box naming both the COM number and the missing target.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains("COM 3"), qPrintable(boxes.texts.first()));
    QVERIFY2(boxes.texts.first().contains("zuvori-no-such-device"), qPrintable(boxes.texts.first()));
    QCOMPARE(boxes.titles.first(), QString("ZUvori for GSM-R5K9"));
    // After the failure, everything is as it is while closed: red lamp, list enabled and still on
    // COM 3, the open tooltip, and a port number that was not reset.
    QVERIFY(!f.port.isOpen());
    QCOMPARE(f.lampInFront()->objectName(), QString("imgNotConnected2"));
    QVERIFY(f.control<QComboBox>("cmbPort2")->isEnabled());
    QCOMPARE(f.control<QComboBox>("cmbPort2")->currentIndex(), 2);
    QCOMPARE(f.tooltip("Command2"), QString("OPEN COM Port"));
    QCOMPARE(f.port.portNumber(), 3);
}

void WindowTest::openAndCloseAPort() {
    Fixture f;
    Pty pty;
    QVERIFY(pty.isValid());
    f.linkCom(3, pty.devicePath());
    auto* list = f.control<QComboBox>("cmbPort2");
    pick(list, 2);
    ModalBoxes boxes;
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    QCOMPARE(f.lampInFront()->objectName(), QString("imgConnected2"));
    QVERIFY(!list->isEnabled());
    QCOMPARE(list->currentText(), QString("COM 3"));
    QCOMPARE(f.tooltip("Command2"), QString("CLOSE COM Port"));
    QCOMPARE(f.control<QPushButton>("Command2")->text(), QString("RS"));

    // A selection arriving while open changes nothing.
    list->setCurrentIndex(5);
    emit list->activated(5);
    QCOMPARE(f.port.portNumber(), 3);

    click(f.control<QPushButton>("Command2"));
    QVERIFY(!f.port.isOpen());
    QCOMPARE(f.lampInFront()->objectName(), QString("imgNotConnected2"));
    QVERIFY(list->isEnabled());
    QCOMPARE(list->currentText(), QString("COM 3")); // re-selected from the port number
    QCOMPARE(f.tooltip("Command2"), QString("OPEN COM Port"));
    // The wait gives any late box time to appear before the check that none was shown.
    QTest::qWait(20);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(pty.readAvailable(), QByteArray()); // opening and closing send nothing
}

void WindowTest::lampClicks() {
    Fixture f;
    Pty pty;
    f.linkCom(1, pty.devicePath());
    auto* green = f.control<QWidget>("imgConnected2");
    auto* red = f.control<QWidget>("imgNotConnected2");
    QWidget* frame = green->parentWidget();
    auto* list = f.control<QComboBox>("cmbPort2");

    // The uncovered strip of the green picture while closed: red stays, entry re-selected.
    list->setCurrentIndex(6); // shown but not picked: the port number stays 1
    // bottomRight lies in the strip of green that red does not cover, so clickAt, which returns
    // the widget it hit, reaches green. With the port closed, the click must re-select entry 0
    // from the port number and leave red in front.
    QWidget* hit = clickAt(frame, green->geometry().bottomRight());
    QCOMPARE(hit, green);
    QCOMPARE(f.lampInFront(), red);
    QCOMPARE(list->currentIndex(), 0);
    QVERIFY(list->isEnabled());

    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    // The green picture while open changes nothing.
    clickAt(frame, green->geometry().topLeft() + QPoint(4, 4));
    QCOMPARE(f.lampInFront(), green);
    QVERIFY(!list->isEnabled());
    // readAtLeast(1, 100) comes back empty, so clicking green while open sent nothing.
    QVERIFY(pty.readAtLeast(1, 100).isEmpty());

    // The red picture in front of an open port: green again, and "Active" goes out.
    red->raise();
    QCOMPARE(clickAt(frame, red->geometry().topLeft() + QPoint(4, 4)), red);
    QCOMPARE(f.lampInFront(), green);
    QVERIFY(!list->isEnabled());
    QCOMPARE(pty.readAtLeast(1), QByteArray(1, char(0xFA)));
    QCOMPARE(f.tooltip("Command2"), QString("CLOSE COM Port"));
}

void WindowTest::farEndVanishingClosesThePort() {
    Fixture f;
    // Held in a unique_ptr so that reset() can destroy the Pty mid-test and close the far end
    // while the window keeps its port.
    auto pty = std::make_unique<Pty>();
    f.linkCom(1, pty->devicePath());
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    QSignalSpy lost(&f.port, &SerialPort::portLost);
    QSignalSpy interrupted(&f.port, &SerialPort::lineInterrupted);
    ModalBoxes boxes;
    pty.reset(); // the module's end hangs up
    // QTRY_VERIFY polls until the window notices the hang-up. The 100 ms wait then gives any
    // repeated signals time to arrive before they are counted.
    QTRY_VERIFY(!f.port.isOpen());
    QTest::qWait(100);
    QCOMPARE(lost.size(), 1); // lost once, not a flood of errors
    // A hang-up counts as a lost port rather than a line interruption, and it brings no box.
    QCOMPARE(interrupted.size(), 0);
    QCOMPARE(f.lampInFront()->objectName(), QString("imgNotConnected2"));
    QVERIFY(f.control<QComboBox>("cmbPort2")->isEnabled());
    QCOMPARE(f.tooltip("Command2"), QString("OPEN COM Port"));
    QVERIFY(boxes.texts.isEmpty());
    // Still answering the operator.
    pick(f.control<QComboBox>("Combo1"), 2);
    QCOMPARE(f.field(Field::APNun)->text(), QString("tolvema"));
}

void WindowTest::timerEnabledAgainKeepsItsPhase() {
    Fixture f;
    auto* timer = f.control<LinkTimer>("Timer2");
    QSignalSpy ticks(timer, &LinkTimer::tick);
    timer->setEnabled(true);
    // Re-enabling every 300 ms would starve a timer that restarts its interval.
    for (int i = 0; i < 10 && ticks.isEmpty(); ++i) {
        QTest::qWait(300);
        timer->setEnabled(true);
    }
    QVERIFY(!ticks.isEmpty());
    timer->setEnabled(false);
    QVERIFY(!timer->isEnabled());
}

// A line error closes and reopens the port, which throws away what was queued: the read
// running over it cannot go on as if nothing happened.
void WindowTest::lineErrorStopsARead() {
    Fixture f;
    Pty pty;
    f.linkCom(1, pty.devicePath());
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    f.enterProgramMode();
    click(f.control<QPushButton>("Command3"));
    // Read par. must send two bytes at once. Only after they arrive is the first reply fed, which
    // puts the read at step 2.
    QCOMPARE(pty.readAtLeast(2), QByteArray("\xD2\x31"));
    f.window->receive("R\x03"
                      "359#\r");
    QCOMPARE(f.window->session().readStep(), qint16(2));
    // recoverFromLineError is called directly in place of a real line error. The read must then
    // end: error caption, step 0, an empty bar, and Timer1 and ReplyTimeout stopped.
    f.port.recoverFromLineError();
    QVERIFY(f.port.isOpen()); // reopened
    QCOMPARE(f.control<QLabel>("labStat")->text(), QString(" Read ERROR !"));
    QCOMPARE(f.window->session().readStep(), qint16(0));
    QCOMPARE(f.control<QProgressBar>("ProgressBar1")->value(), 0);
    QVERIFY(!f.control<LinkTimer>("Timer1")->isEnabled());
    QVERIFY(!f.control<LinkTimer>("ReplyTimeout")->isEnabled());
}

// Every caption, tooltip and label text the window is designed with, written out as the
// design gives them, its typos included.
void WindowTest::designTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property"); // "text" (caption or label) or "toolTip"
    QTest::addColumn<QString>("expected");
    // Each row is named "control property", for example "Command2 toolTip", so a failure says
    // which text differs.
    const auto row = [](const char* control, const char* property, const char* expected) {
        QTest::addRow("%s %s", control, property) << control << property << expected;
    };
    // Buttons
    row("Command2", "text", "RS");
    row("Command2", "toolTip", "OPEN COM Port");
    row("Command5", "text", "Program");
    row("Command5", "toolTip", "Rpogram mode");
    row("Command6", "text", "Active");
    row("Command6", "toolTip", "Active mode");
    row("Command3", "text", "Read par.");
    row("Command3", "toolTip", "Read parameters from module");
    row("Command4", "text", "Write par.");
    row("Command4", "toolTip", "Write parameters to module");
    row("Command1", "text", "Clear");
    row("Command1", "toolTip", "Clear parameters");
    // Text fields and the labels that name them
    row("Label1", "text", "Sys:");
    row("txSys", "toolTip", "Number fo Central station : 0...7");
    row("Label2", "text", "Obj:");
    row("txObj", "toolTip", "Object number - 1 ... 8000");
    row("Label3", "text", "RF:");
    row("txRF", "toolTip", "Radio format - 0,1,2");
    row("Label4", "text", "Source:");
    // An empty expected text means the design gives the control no tooltip. The property must
    // still exist and read as empty.
    row("txSource", "toolTip", "");
    row("Label5", "text", "Test:");
    row("txTest", "toolTip", "Test period : 0...240");
    row("Label6", "text", "GSM_1:");
    row("txGSMnum", "toolTip", "18 digits for GSM1 - 359000000000");
    row("Label7", "text", "GSM_2:");
    row("txGSMnum_text", "toolTip", "18 digits for GSM2 - 359000000000");
    row("Label14", "text", "GSM_3:");
    row("txGSMnum_3", "toolTip", "");
    row("Label13", "text", "GSM_4:");
    row("txGSMnum_4", "toolTip", "");
    row("Label8", "text", "Output:");
    row("txRele", "toolTip", "Output period - 0 ... 240 , 250");
    row("Label9", "text", "Close:");
    row("txCLsense", "toolTip", "Close sense: (2...250)x0.1 sec.");
    row("Label10", "text", "Open:");
    row("txOPsense", "toolTip", "Open sense: (2...250)x0.1 sec.");
    row("Label11", "text", "Rest.:");
    row("txRSsense", "toolTip", "Rest. sense: (2...250)x0.1 sec.");
    row("Label12", "text", "Alarm:");
    row("txALsense", "toolTip", "Alarm sense: (2...250)x0.1 sec.");
    row("Label19", "text", "AC-OK:");
    row("txACsense", "toolTip", "AC-OK sense: (5...250)x0.1 sec.");
    row("Label20", "text", "AC-TR:");
    row("txACTRsense", "toolTip", "AC-TROBLE sense: (5...250)x0.1 sec.");
    row("Label26", "text", "Ring Time:");
    row("txRingTime", "toolTip", "Ring Tme: (2...9)x10 sec.");
    row("Label27", "text", "x10 sec.");
    row("Label21", "text", "NumSRV:");
    row("txSRV", "toolTip", "Number of Servers - 0 ... 4");
    row("Label23", "text", "APN:");
    row("txAPN", "toolTip", "28 char for APN");
    row("Label22", "text", "User:");
    row("txAPNun", "toolTip", "14 char for User name");
    row("Label24", "text", "Pass:");
    row("txAPNps", "toolTip", "14 char for Password");
    row("Label18", "text", "SRV_1:");
    row("txtIP_1", "toolTip", "SRV_1 : IP address - 000.000.000.000");
    row("txtPort_1", "toolTip", "SRV_1 : IP port - 00000");
    row("Label17", "text", "SRV_2:");
    row("txtIP_2", "toolTip", "SRV_2 : IP address - 000.000.000.000");
    row("txtPort_2", "toolTip", "SRV_2 : IP port - 00000");
    row("Label15", "text", "SRV_3:");
    row("txtIP_3", "toolTip", "SRV_3 : IP address - 000.000.000.000");
    row("txtPort_3", "toolTip", "SRV_3 : IP port - 00000");
    row("Label16", "text", "SRV_4:");
    row("txtIP_4", "toolTip", "SRV_4 : IP address - 000.000.000.000");
    row("txtPort_4", "toolTip", "SRV_4 : IP port - 00000");
    // Check boxes and options
    row("Check8_0", "text", "OC");
    row("Check8_0", "toolTip", "SMS-OC");
    row("Check8_1", "text", "GPRS");
    row("Check8_1", "toolTip", "GPRS/SMS mode");
    row("Check8_2", "text", "Voice");
    row("Check8_2", "toolTip", "RING mode - (Voice/CSD)");
    row("Check8_3", "text", "RING");
    row("Check8_3", "toolTip", "GSM-3 for Ring");
    row("Check8_4", "text", "RING");
    row("Check8_4", "toolTip", "GSM-4 for Ring");
    row("Check8_5", "text", "SMS");
    row("Check8_5", "toolTip", "GSM-3 for SMS");
    row("Check8_6", "text", "SMS");
    row("Check8_6", "toolTip", "GSM-4 for SMS");
    row("Check8_7", "text", "RING");
    row("Check8_7", "toolTip", "GSM-1 for Ring");
    row("Check9_0", "text", "RING");
    row("Check9_0", "toolTip", "GSM-2 for Ring");
    row("Check9_1", "text", "AL");
    row("Check9_1", "toolTip", "SMS-AL");
    row("Check9_2", "text", "BAT");
    row("Check9_2", "toolTip", "SMS-BAT");
    row("Check9_3", "text", "AC");
    row("Check9_3", "toolTip", "SMS-AC");
    row("Check9_4", "text", "SMS");
    row("Check9_4", "toolTip", "GSM-1 for SMS");
    row("Check9_5", "text", "SMS");
    row("Check9_5", "toolTip", "GSM-2 for SMS");
    row("Check9_6", "text", "OUT");
    row("Check9_6", "toolTip", "SMS-OUTPUT");
    row("Check9_7", "text", "START");
    row("Check9_7", "toolTip", "SMS-START");
    row("Check10", "text", "SMS-OUTPUT REVERSE");
    row("Check10", "toolTip", "SMS-OUTPUT REVERSE");
    row("Option1_0", "text", "RING-ALARM");
    row("Option1_0", "toolTip", "Ring GSM in ALARM");
    row("Option1_1", "text", "RING-RESTORE");
    row("Option1_1", "toolTip", "Ring GSM in RESTORE");
    // Lists, status and lamps
    row("cmbPort2", "toolTip", "COM port");
    row("Label25", "text", "GSM operator:");
    row("Combo1", "toolTip", "");
    row("labStat", "text", " ? ? ? ? ? ? ? ? ?");
    row("labStat", "toolTip", "Info...");
    row("imgConnected2", "toolTip", "COM Port is OPEN");
    row("imgNotConnected2", "toolTip", "COM Port is CLOSE");
}

void WindowTest::designTexts() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    Fixture f;
    const QWidget* widget = f.window->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    // The Qt property is read by name, so one test covers both text and toolTip. An invalid
    // variant means the widget has no such property at all.
    const QVariant value = widget->property(qPrintable(property));
    QVERIFY2(value.isValid(), qPrintable(property));
    QCOMPARE(value.toString(), expected);
}

void WindowTest::designListsAndTimers() {
    Fixture f;
    auto* operators = f.control<QComboBox>("Combo1");
    QStringList entries;
    for (int i = 0; i < operators->count(); ++i)
        entries << operators->itemText(i);
    QCOMPARE(entries, (QStringList{"MTEL - BG", "MVJJDE - BG", "VIVACOM - BG"}));
    // The list is editable, and operatorListAppliesOnlyAPick relies on that to type into it.
    QVERIFY(operators->isEditable());
    QCOMPARE(f.control<LinkTimer>("Timer1")->interval(), 500);
    QCOMPARE(f.control<LinkTimer>("Timer2")->interval(), 2000);
    QCOMPARE(f.control<LinkTimer>("Timer3")->interval(), 500);
}

// Nothing is sent and nothing is asked: the port is closed, and a closed one left alone.
void WindowTest::closingTheWindowClosesThePort() {
    Fixture f;
    Pty pty;
    f.linkCom(1, pty.devicePath());
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    ModalBoxes boxes;
    // close() returns true only when the window was really closed, so no question held it open.
    QVERIFY(f.window->close());
    QVERIFY(!f.port.isOpen());
    QTest::qWait(50);
    QCOMPARE(pty.readAvailable(), QByteArray());
    QVERIFY(boxes.texts.isEmpty());
    // A second window whose port was never opened must close just as well.
    Fixture closed;
    QVERIFY(closed.window->close());
    QVERIFY(!closed.port.isOpen());
}

// What the window says of what happened: the caption of labStat exactly as the design
// has it, and the first words of the box it brings, if any. One table of the texts.
void WindowTest::captionsSayWhatHappened_data() {
    QTest::addColumn<QString>("happened");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box"); // the box's text starts so; empty: no box
    QTest::newRow("reset notice") << "reset notice"
                                  << " RESET "
                                  << "";
    QTest::newRow("program mode") << "program mode"
                                  << " Program mode "
                                  << "";
    // The row is named for what it shows, but the test branches on "window closed" as its happened
    // key.
    QTest::newRow("window closed unanswered") << "window closed"
                                              << " Reset the module "
                                              << "";
    QTest::newRow("data out of turn") << "data out of turn"
                                      << " Device ERROR !"
                                      << "";
    QTest::newRow("read started") << "read"
                                  << " Read... "
                                  << "";
    QTest::newRow("block read") << "block read"
                                << " Program mode "
                                << "";
    QTest::newRow("read unanswered") << "read unanswered"
                                     << " Read ERROR !"
                                     << "The module did not answer block 1.";
    QTest::newRow("write started") << "write"
                                   << " Write... "
                                   << "";
    QTest::newRow("value refused") << "value refused"
                                   << " Program mode "
                                   << "Error parameters!!!";
    QTest::newRow("write not confirmed") << "write not confirmed"
                                         << " Write ERROR !"
                                         << "The module did not confirm the write.";
    QTest::newRow("write verified") << "write verified"
                                    << " Write verified "
                                    << "";
    QTest::newRow("active") << "active"
                            << " Active mode "
                            << "";
}

void WindowTest::captionsSayWhatHappened() {
    QFETCH(QString, happened);
    QFETCH(QString, caption);
    QFETCH(QString, box);
    ModalBoxes boxes;
    Fixture f;
    Pty pty;
    f.linkCom(1, pty.devicePath());
    click(f.control<QPushButton>("Command2"));
    QVERIFY(f.port.isOpen());
    // Emitting tick stands in for each timer running out, so none of the sequences waits in real
    // time.
    auto tick = [&f](const char* timer) { emit f.control<LinkTimer>(timer)->tick(); };
    auto writeFrames = [&] {
        // A write is clicked and then Timer3 is ticked kBlockCount times, once for each block.
        click(f.control<QPushButton>("Command4"));
        for (int i = 0; i < kBlockCount; ++i)
            tick("Timer3");
    };
    // The first four cases set up their own state, and every other case starts from program mode.
    if (happened == "reset notice") {
        f.window->receive(QByteArray(1, char(0xA4)));
    } else if (happened == "program mode") {
        f.window->receive(QByteArray(1, char(0xA4)));
        f.window->receive(QByteArray(1, char(0xC2)));
    } else if (happened == "window closed") {
        f.window->receive(QByteArray(1, char(0xA4)));
        tick("Timer2");
    } else if (happened == "data out of turn") {
        f.window->receive("R1#\r");
    } else {
        f.enterProgramMode();
    }
    if (happened == "read" || happened == "block read" || happened == "read unanswered") {
        click(f.control<QPushButton>("Command3"));
        tick("Timer1");
    }
    if (happened == "block read")
        f.window->receive("R\x03"
                          "359#\r");
    if (happened == "read unanswered")
        for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
            tick("ReplyTimeout");
            if (attempt + 1 < kMaxUnanswered) tick("Timer1");
        }
    if (happened == "write") click(f.control<QPushButton>("Command4"));
    if (happened == "value refused") {
        // 8001 is one past the range the txObj tooltip gives (1 ... 8000), so the write must be
        // refused with a box while program mode stays.
        f.field(Field::Obj)->setText("8001");
        click(f.control<QPushButton>("Command4"));
    }
    if (happened == "write not confirmed") {
        writeFrames();
        // AckTimeout runs out with no confirmation having arrived, which must give the write
        // error.
        tick("AckTimeout");
    }
    if (happened == "write verified") {
        writeFrames();
        // After the confirmation, Timer1 starts the read-back. Each block is then answered with
        // shown.encode(k), built from the values on show, so the read-back matches what was
        // written.
        f.window->receive("!");
        tick("Timer1");
        const ParameterValues shown = f.window->shownValues();
        for (int k = 1; k <= kBlockCount; ++k)
            f.window->receive("R" + shown.encode(k) + "#\r");
    }
    if (happened == "active") click(f.control<QPushButton>("Command6"));
    QCOMPARE(f.control<QLabel>("labStat")->text(), caption);
    // An empty box column demands no box at all. Otherwise exactly one box must appear, and it
    // must start with the given words.
    if (box.isEmpty()) {
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(" | ")));
    } else {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().startsWith(box), qPrintable(boxes.texts.first()));
    }
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
