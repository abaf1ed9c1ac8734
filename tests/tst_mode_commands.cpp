/*
 * Qt Test cases that call the mode command functions on a fresh LinkState and a FakeView, then
 * inspect what the fake recorded: the frames given to send, progress, status text and its history,
 * the enable flags for buttons, fields, labels and timers, and operator messages. Each case
 * presets only the state and view fields it cares about, so the checks show which values a command
 * changes and which it leaves alone. Each data-driven case pairs a _data function with the test of
 * the same name.
 */
#include "protocol/ModeCommands.h"
#include "support/Bytes.h"
#include "support/FakeView.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::bytes;
using zuvori::test::FakeView;

class ModeCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void programSendsTheRequestOnly();
    void activeLeavesProgramModeFirst();
    void activeStopsARead();
    void readRequestTimerWaitsOneTickAfterAWrite();
    void readRequestForEveryStep_data();
    void readRequestForEveryStep();
    void resetWindowTickClosesTheWindow_data();
    void resetWindowTickClosesTheWindow();
    void readClearsTheWindowAndArmsTheTimer();
};

// programCommand sends only the single 0x84 byte and resets progress to 0. It leaves the status,
// programMode and every button flag untouched, so program mode is not entered by this call.
void ModeCommandsTest::programSendsTheRequestOnly() {
    LinkState state;
    FakeView view;
    view.setProgress(7);
    view.status = " RESET ";
    programCommand(state, view);
    QCOMPARE(view.sent, QList<QByteArray>{bytes({0x84})});
    QCOMPARE(view.progress, 0);
    QCOMPARE(view.status, QString(" RESET "));
    QVERIFY(!state.programMode);
    QVERIFY(view.buttonEnabled.empty());
}

void ModeCommandsTest::activeLeavesProgramModeFirst() {
    // A window whose port cannot send still sees programMode cleared before the send.
    struct CheckingView : FakeView {
        // The view reads programMode through this pointer, which must be set before activeCommand
        // runs or send would dereference null.
        const LinkState* state = nullptr;
        // The 99 sentinel makes the test fail if send never ran, instead of matching 0 by default.
        int programModeAtSend = 99;
        // Records programMode at the moment the frame is handed over, then defers to the fake so
        // view.sent still captures the frame.
        bool send(const QByteArray& frame) override {
            programModeAtSend = state->programMode;
            return FakeView::send(frame);
        }
    } view;
    LinkState state;
    state.programMode = true;
    view.state = &state;
    view.status = " Program mode ";
    view.setProgress(12);
    activeCommand(state, view);
    QCOMPARE(view.programModeAtSend, 0);
    QCOMPARE(view.sent, QList<QByteArray>{bytes({0xFA})});
    QCOMPARE(view.progress, 0);
    // The window no longer claims program mode; "Program" waits for a reset notice.
    QCOMPARE(view.status, QString(" Active mode "));
    // All five buttons end disabled, Active included, and controlsUnlocked stays false afterwards.
    for (Button b : {Button::Clear, Button::Read, Button::Write, Button::Program, Button::Active})
        QVERIFY(!view.buttonEnabled.at(b));
    for (Field f : kProgramModeFields)
        QVERIFY(!view.fieldEnabled.at(f));
    QVERIFY(!state.controlsUnlocked);
}

// "Active" during a read ends it without a word: the module would ignore the requests.
void ModeCommandsTest::activeStopsARead() {
    LinkState state;
    FakeView view;
    state.programMode = true;
    state.readStep = 7;
    // Both timers start armed so the test can show that activeCommand disables each of them.
    view.timerEnabled[ModuleTimer::Timer1] = true;
    view.timerEnabled[ModuleTimer::ReplyTimeout] = true;
    view.setProgress(6);
    activeCommand(state, view);
    QCOMPARE(state.readStep, qint16(0));
    QVERIFY(!view.timerEnabled.at(ModuleTimer::Timer1));
    QVERIFY(!view.timerEnabled.at(ModuleTimer::ReplyTimeout));
    QCOMPARE(view.progress, 0);
    // An empty message list confirms the read is dropped without any operator notice.
    QVERIFY(view.messages.isEmpty());
    QCOMPARE(view.sent, QList<QByteArray>{bytes({0xFA})});
}

// With readDelay set, the first tick only shows " Read... " and clears the flag, leaving Timer1
// running. The second tick sends the request and stops Timer1. A status history of size 1 shows
// the status was written once across both ticks.
void ModeCommandsTest::readRequestTimerWaitsOneTickAfterAWrite() {
    LinkState state;
    FakeView view;
    state.readStep = 7;
    state.readDelay = true;
    view.timerEnabled[ModuleTimer::Timer1] = true;
    readRequestTick(state, view);
    QCOMPARE(view.status, QString(" Read... "));
    QVERIFY(!state.readDelay);
    QVERIFY(view.sent.isEmpty());
    QVERIFY(view.timerEnabled.at(ModuleTimer::Timer1));
    readRequestTick(state, view);
    // 0x37 is 0x30 plus step 7, which matches the rows in readRequestForEveryStep_data.
    QCOMPARE(view.sent, QList<QByteArray>{bytes({0xD2, 0x37})});
    QVERIFY(!view.timerEnabled.at(ModuleTimer::Timer1));
    QCOMPARE(view.statusHistory.size(), 1);
}

void ModeCommandsTest::readRequestForEveryStep_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("frame");
    // The second byte is 0x30 plus the step, and it continues past 0x39: step 10 gives 0x3A and
    // step 21 gives 0x45.
    QTest::newRow("index 0") << 0 << bytes({0xD2, 0x30});
    QTest::newRow("block 1") << 1 << bytes({0xD2, 0x31});
    QTest::newRow("block 10") << 10 << bytes({0xD2, 0x3A});
    QTest::newRow("block 13") << 13 << bytes({0xD2, 0x3D});
    QTest::newRow("block 16") << 16 << bytes({0xD2, 0x40});
    QTest::newRow("block 21") << 21 << bytes({0xD2, 0x45});
}

void ModeCommandsTest::readRequestForEveryStep() {
    QFETCH(int, step);
    QFETCH(QByteArray, frame);
    LinkState state;
    FakeView view;
    state.readStep = qint16(step);
    readRequestTick(state, view);
    QCOMPARE(view.sent, QList<QByteArray>{frame});
}

void ModeCommandsTest::resetWindowTickClosesTheWindow_data() {
    QTest::addColumn<bool>("resetSeen");
    QTest::addColumn<bool>("confirmed"); // since the notice
    QTest::addColumn<bool>("programMode");
    QTest::addColumn<bool>("missed"); // the window closed with no confirmation
    // A window is missed only when a notice was seen with no confirmation. A programMode left from
    // before the notice does not prevent this (third row), and without a notice the tick changes
    // nothing visible.
    QTest::newRow("confirmed in time") << true << true << true << false;
    QTest::newRow("no confirmation") << true << false << false << true;
    QTest::newRow("program mode from before the notice") << true << false << true << true;
    QTest::newRow("no notice since the last tick") << false << false << false << false;
    QTest::newRow("program mode, no notice") << false << false << true << false;
}

// A window that closes unanswered takes "Program" away and tells the operator to reset
// the module again; a confirmed one leaves program mode alone.
void ModeCommandsTest::resetWindowTickClosesTheWindow() {
    QFETCH(bool, resetSeen);
    QFETCH(bool, confirmed);
    QFETCH(bool, programMode);
    QFETCH(bool, missed);
    LinkState state;
    FakeView view;
    state.resetSeen = resetSeen;
    state.confirmedInWindow = confirmed;
    state.programMode = programMode;
    view.status = " RESET ";
    view.buttonEnabled[Button::Program] = true;
    resetWindowTick(state, view);
    // Every row clears resetSeen, so each notice is judged by one tick only.
    QVERIFY(!state.resetSeen);
    // The tick never writes programMode; a missed window only disables the Program button and
    // changes the status.
    QCOMPARE(state.programMode, programMode);
    QCOMPARE(view.buttonEnabled[Button::Program], !missed);
    QCOMPARE(view.status, QString(missed ? " Reset the module " : " RESET "));
}

// readCommand is given leftover state (readStep 9, readDelay set, alarm labels lit, progress 9) to
// show that it resets the read rather than resuming it.
void ModeCommandsTest::readClearsTheWindowAndArmsTheTimer() {
    LinkState state;
    FakeView view;
    state.readDelay = true;
    state.readStep = 9;
    const QList<Field> checked = {Field::GSMnum,    Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4,
                                  Field::Sys,       Field::Obj,         Field::RF,       Field::Test,
                                  Field::ALsense,   Field::RSsense,     Field::CLsense,  Field::OPsense,
                                  Field::ACTRsense, Field::ACsense,     Field::Rele,     Field::SRV,
                                  Field::RingTime,  Field::APN,         Field::APNps};
    for (Field field : checked)
        view.labelAlarm[field] = true;
    view.texts[Field::RingTime] = "7";
    view.texts[Field::SRV] = "3";
    view.texts[Field::APN] = "apn";
    view.check10 = true;
    view.setProgress(9);
    readCommand(state, view);
    for (Field field : checked)
        QVERIFY(!view.labelAlarm.at(field));
    for (Field field : {Field::Obj, Field::RF, Field::Sys, Field::Test, Field::Rele, Field::OPsense,
                        Field::CLsense, Field::ALsense, Field::RSsense, Field::ACTRsense, Field::ACsense,
                        Field::GSMnum, Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4})
        QCOMPARE(view.texts.at(field), QString());
    // RingTime, SRV, APN and check10 keep their values while the other fields are blanked.
    QCOMPARE(view.texts.at(Field::RingTime), QString("7"));
    QCOMPARE(view.texts.at(Field::SRV), QString("3"));
    QCOMPARE(view.texts.at(Field::APN), QString("apn"));
    QVERIFY(view.check10);
    QCOMPARE(view.progress, 0);
    QVERIFY(!state.readDelay);
    QCOMPARE(view.status, QString(" Read... "));
    // The step restarts at 1 whatever its previous value, so the first tick would request block 1,
    // frame 0xD2 0x31 in the step table.
    QCOMPARE(state.readStep, qint16(1));
    QVERIFY(view.timerEnabled.at(ModuleTimer::Timer1));
    // The operator display is cleared exactly once per read command.
    QCOMPARE(view.operatorCleared, 1);
    QVERIFY(view.sent.isEmpty()); // the first request waits for the timer's tick
}

QTEST_GUILESS_MAIN(ModeCommandsTest)
#include "tst_mode_commands.moc"
