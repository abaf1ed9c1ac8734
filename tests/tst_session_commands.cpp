/*
 * Drives a ModuleSession through a SessionProbe and checks what the operator sees and what goes
 * down the line. The probe stands in for the window, the port and the timers. `run` turns a script
 * of step names into the probe's receive, tick and button calls, in order, on a fresh session. The
 * table-driven test then compares every frame sent, the status caption, the enabled controls, the
 * first message box and the session's phase. The other tests look at single rules: what the reset
 * window's tick does, what Active does to a read, a stray read tick during a write, the request
 * sent for each block, and what Read does to the fields.
 */
#include "model/ParameterCatalogue.h"
#include "support/Bytes.h"
#include "support/SessionProbe.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::bytes;
using zuvori::test::SessionProbe;

// Declared so that Phase can be a column of a QTest data table, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(zuvori::ModuleSession::Phase)

namespace {
// Runs a script of inputs on a fresh session with the line open:
//   notice, confirm     the module's 0xA4 and 0xC2
//   reply:HEX           the module's bytes, in hex
//   windowCloses, readTick, writeTick, replyTimeout, ackTimeout   timer ticks
//   program, active, read, clear, write, portLost, lineOpened     the rest
void run(SessionProbe& probe, const QStringList& script) {
    // Steps run in script order, because the session's answer to an input depends on the inputs
    // before it. An unknown step name fails the test through QFAIL instead of being skipped.
    for (const QString& step : script) {
        // For "reply:" the first six characters are cut off and the rest is decoded as hex, and
        // QByteArray::fromHex skips the space. So "reply:520333353923 0d" reaches the session as
        // one receive of the bytes 52 03 33 35 39 23 0D.
        if (step == "notice")
            probe.receive(bytes({0xA4}));
        else if (step == "confirm")
            probe.receive(bytes({0xC2}));
        else if (step.startsWith("reply:"))
            probe.receive(QByteArray::fromHex(step.mid(6).toLatin1()));
        else if (step == "windowCloses")
            probe.tick(SessionTimer::ResetWindow);
        else if (step == "readTick")
            probe.tick(SessionTimer::ReadRequest);
        else if (step == "writeTick")
            probe.tick(SessionTimer::WritePace);
        else if (step == "replyTimeout")
            probe.tick(SessionTimer::ReplyTimeout);
        else if (step == "ackTimeout")
            probe.tick(SessionTimer::AckTimeout);
        else if (step == "program")
            probe.program();
        else if (step == "active")
            probe.active();
        else if (step == "read")
            probe.read();
        else if (step == "clear")
            probe.clear();
        else if (step == "write")
            probe.write();
        else if (step == "portLost")
            probe.portLost();
        else if (step == "lineOpened")
            probe.lineOpened();
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

// The controls the operator may use, as names: "fields clear read write program active".
QString enabledControls(const ControlState& c) {
    // Names are added in a fixed order, so a row can state the expected controls as a plain
    // string. No enabled control gives the empty string.
    QStringList names;
    if (c.fields) names << "fields";
    if (c.clear) names << "clear";
    if (c.read) names << "read";
    if (c.write) names << "write";
    if (c.program) names << "program";
    if (c.active) names << "active";
    return names.join(' ');
}

// A notice, its confirmation and the window's tick: the common prefix that leaves the session in
// program mode with fields, clear, read, write and active enabled.
const QStringList kProgramMode = {"notice", "confirm", "windowCloses"};
} // namespace

class SessionCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void inputsGiveFramesAndCaptions_data();
    void inputsGiveFramesAndCaptions();
    void resetWindowTickClosesTheWindow_data();
    void resetWindowTickClosesTheWindow();
    void activeStopsARead();
    void strayReadTickDuringAWriteOnlyShowsReading();
    void readRequestForEveryBlock();
    void readClearsTheWindowAndArmsTheTimer();
};

// Given these inputs, these frames go out and the window ends with this caption,
// these controls and this box, the session in this phase.
void SessionCommandsTest::inputsGiveFramesAndCaptions_data() {
    QTest::addColumn<QStringList>("script");
    // Frames may be written with spaces between them; the check removes the spaces and lowercases
    // before comparing.
    QTest::addColumn<QByteArray>("frames"); // hex, all frames in order
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QString>("box"); // how the first box starts; empty: none
    QTest::addColumn<ModuleSession::Phase>("phase");

    // Program pressed with no notice still sends 0x84, but the session stays Idle, with no caption
    // and no control enabled.
    QTest::newRow("Program alone sends its request") << QStringList{"program"} << QByteArray("84") << ""
                                                     << ""
                                                     << "" << ModuleSession::Phase::Idle;
    QTest::newRow("a notice locks and offers Program") << QStringList{"notice"} << QByteArray() << " RESET "
                                                       << "program"
                                                       << "" << ModuleSession::Phase::ResetWindow;
    // The 0x84 is sent while the window is open; the confirmation then leads to program mode and
    // the window's tick leaves it there.
    QTest::newRow("Program in the window, then confirmed")
        << QStringList{"notice", "program", "confirm", "windowCloses"} << QByteArray("84") << " Program mode "
        << "fields clear read write active"
        << "" << ModuleSession::Phase::Program;
    QTest::newRow("the window closes unanswered")
        << QStringList{"notice", "windowCloses"} << QByteArray() << " Reset the module "
        << ""
        << "" << ModuleSession::Phase::Idle;
    // 0xC2 arriving with no notice before it is reported as a device error, and the session stays
    // Idle.
    QTest::newRow("a confirmation with no notice is a device error")
        << QStringList{"confirm"} << QByteArray() << " Device ERROR !"
        << ""
        << "" << ModuleSession::Phase::Idle;
    QTest::newRow("Active leaves program mode")
        << kProgramMode + QStringList{"active"} << QByteArray("fa") << " Active mode "
        << ""
        << "" << ModuleSession::Phase::Active;
    // With the port lost, Active sends nothing and the session stays in program mode; the only
    // sign is a message box.
    QTest::newRow("Active on a closed port says so")
        << kProgramMode + QStringList{"portLost", "active"} << QByteArray() << " Program mode "
        << "fields clear read write active"
        << "\"Active\" could not be sent" << ModuleSession::Phase::Program;
    // Read sends nothing by itself; block 1's request, D2 31, leaves only on the ReadRequest tick.
    QTest::newRow("a read asks for block 1 one tick after the command")
        << kProgramMode + QStringList{"read", "readTick"} << QByteArray("d231") << " Read... "
        << "fields clear read write active"
        << "" << ModuleSession::Phase::Reading;
    // A whole reply for block 1 makes block 2's request, D2 32, go out at once without another
    // tick. The caption goes back to " Program mode " while the phase stays Reading.
    QTest::newRow("a whole reply asks for the next block")
        << kProgramMode + QStringList{"read", "readTick", "reply:520333353923 0d"} << QByteArray("d231d232")
        << " Program mode "
        << "fields clear read write active"
        << "" << ModuleSession::Phase::Reading;
    // Each time-out followed by a tick sends block 1's request again. The third time-out ends the
    // read with an error box naming block 1.
    QTest::newRow("three unanswered requests end the read")
        << kProgramMode + QStringList{"read",         "readTick", "replyTimeout", "readTick",
                                      "replyTimeout", "readTick", "replyTimeout"}
        << QByteArray("d231d231d231") << " Read ERROR !"
        << "fields clear read write active"
        << "The module did not answer block 1." << ModuleSession::Phase::Program;
    // With the port lost, the first request fails on its tick; nothing is sent and the session is
    // back in program mode.
    QTest::newRow("a read on a closed port fails at once")
        << kProgramMode + QStringList{"portLost", "read", "readTick"} << QByteArray() << " Read ERROR !"
        << "fields clear read write active"
        << "The read request could not be sent" << ModuleSession::Phase::Program;
    // The first pacing tick sends block 1's frame, E2 31 03 33 35 39. While the write runs, only
    // the fields and Write stay enabled.
    QTest::newRow("a write holds Clear, Read and Active back")
        << kProgramMode + QStringList{"write", "writeTick"} << QByteArray("e231033335 39") << " Write... "
        << "fields write"
        << "" << ModuleSession::Phase::Writing;
    QTest::newRow("an acknowledgement time-out before the last frame changes nothing")
        << kProgramMode + QStringList{"write", "writeTick", "ackTimeout"} << QByteArray("e23103333539")
        << " Write... "
        << "fields write"
        << "" << ModuleSession::Phase::Writing;
    // Losing the port mid-write ends the write, gives back every program-mode control and shows
    // why in a box.
    QTest::newRow("the line lost during a write ends it")
        << kProgramMode + QStringList{"write", "writeTick", "portLost"} << QByteArray("e23103333539")
        << " Write ERROR !"
        << "fields clear read write active"
        << "The line to the module was lost" << ModuleSession::Phase::Program;
}

void SessionCommandsTest::inputsGiveFramesAndCaptions() {
    QFETCH(QStringList, script);
    QFETCH(QByteArray, frames);
    QFETCH(QString, caption);
    QFETCH(QString, controls);
    QFETCH(QString, box);
    QFETCH(ModuleSession::Phase, phase);
    SessionProbe probe;
    run(probe, script);
    QCOMPARE(probe.session.phase(), phase);
    // toHex gives lowercase digits, so the expected string is lowercased too, after its spaces are
    // removed.
    QCOMPARE(probe.view.sentBytes().toHex(), QByteArray(frames).replace(' ', "").toLower());
    QCOMPARE(probe.view.status, caption);
    QCOMPARE(enabledControls(probe.view.screen.controls()), controls);
    // An empty box column demands that no message was shown at all; otherwise only the first
    // message's start is checked. On failure, every message is printed.
    if (box.isEmpty())
        QVERIFY2(probe.view.messages.isEmpty(), qPrintable(probe.view.messages.join('|')));
    else
        QVERIFY2(!probe.view.messages.isEmpty() && probe.view.messages.first().startsWith(box),
                 qPrintable(probe.view.messages.join('|')));
}

void SessionCommandsTest::resetWindowTickClosesTheWindow_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("programMode");
    QTest::addColumn<bool>("missed"); // the window closed with no confirmation
    QTest::newRow("confirmed in time") << QStringList{"notice", "confirm"} << true << false;
    QTest::newRow("no confirmation") << QStringList{"notice"} << false << true;
    // Program mode is held, and a second notice opens a new window that no confirmation answers.
    // The mode stays, but the Program control goes and the caption asks for a reset.
    QTest::newRow("program mode from before the notice")
        << QStringList{"notice", "confirm", "windowCloses", "notice"} << true << true;
    // The earlier tick already closed the window, so this one changes neither the caption nor the
    // controls.
    QTest::newRow("no notice since the last tick") << QStringList{"notice", "windowCloses"} << false << false;
    QTest::newRow("program mode, no notice")
        << QStringList{"notice", "confirm", "windowCloses"} << true << false;
}

// A window that closes unanswered takes "Program" away and tells the operator to reset
// the module again; a confirmed one leaves program mode alone.
void SessionCommandsTest::resetWindowTickClosesTheWindow() {
    QFETCH(QStringList, script);
    QFETCH(bool, programMode);
    QFETCH(bool, missed);
    SessionProbe probe;
    run(probe, script);
    // The caption and the Program control are taken before the extra tick, so the checks below can
    // tell a change from no change.
    const QString before = probe.view.status;
    const bool programBefore = probe.view.screen.controls().program;
    probe.tick(SessionTimer::ResetWindow);
    // In every row the tick clears the record of a notice, whether or not the window was answered.
    QVERIFY(!probe.session.resetSeen());
    QCOMPARE(probe.session.programMode(), programMode);
    QCOMPARE(probe.view.screen.controls().program, programBefore && !missed);
    QCOMPARE(probe.view.status, missed ? QString(" Reset the module ") : before);
}

// "Active" during a read ends it without a word: the module would ignore the requests.
void SessionCommandsTest::activeStopsARead() {
    SessionProbe probe;
    probe.enterProgramMode();
    probe.read();
    probe.tick(SessionTimer::ReadRequest);
    // Blocks before 7 are answered, so the read is stopped part way through, with a request
    // outstanding.
    probe.answerUpTo(7);
    // Cleared so that only what Active sends is compared below.
    probe.view.sent.clear();
    probe.active();
    // Stopping the read resets the step to zero, stops the read timer and sets progress back to
    // zero, all without a message.
    QCOMPARE(probe.session.readStep(), qint16(0));
    QVERIFY(!probe.timer(SessionTimer::ReadRequest));
    QCOMPARE(probe.view.progress, 0);
    QVERIFY(probe.view.messages.isEmpty());
    QCOMPARE(probe.view.sent, QList<QByteArray>{bytes({0xFA})});
    QVERIFY(!probe.session.programMode());
    QVERIFY(!probe.view.screen.programModeHeld());
    QCOMPARE(probe.session.phase(), ModuleSession::Phase::Active);
}

// A read tick that was already queued when "Write par." started only says " Read... ";
// nothing is asked of a module that is being written.
void SessionCommandsTest::strayReadTickDuringAWriteOnlyShowsReading() {
    SessionProbe probe;
    probe.enterProgramMode();
    probe.write();
    probe.tick(SessionTimer::ReadRequest);
    QCOMPARE(probe.view.status, QString(" Read... "));
    // The stray tick must not leave a read waiting behind the write, and it sends no request.
    QVERIFY(!probe.session.readHeldForWrite());
    QVERIFY(probe.view.sent.isEmpty());
    QCOMPARE(probe.session.phase(), ModuleSession::Phase::Writing);
}

// Every block's request carries 0x30 + its index, the read going on block by block.
void SessionCommandsTest::readRequestForEveryBlock() {
    SessionProbe probe;
    probe.enterProgramMode();
    probe.read();
    probe.tick(SessionTimer::ReadRequest);
    // Answering up to kBlockCount + 1 answers every block, so there is one request per block and
    // the session returns to program mode.
    probe.answerUpTo(kBlockCount + 1);
    QCOMPARE(probe.view.sent.size(), kBlockCount);
    // The second byte is 0x30 plus the block number: block 1 gives 0x31, block 10 (index 9) gives
    // 0x3A, block 21 (index 20) gives 0x45.
    QCOMPARE(probe.view.sent.at(0), bytes({0xD2, 0x31}));
    QCOMPARE(probe.view.sent.at(9), bytes({0xD2, 0x3A}));
    QCOMPARE(probe.view.sent.at(12), bytes({0xD2, 0x3D}));
    QCOMPARE(probe.view.sent.at(15), bytes({0xD2, 0x40}));
    QCOMPARE(probe.view.sent.at(20), bytes({0xD2, 0x45}));
    QCOMPARE(probe.session.phase(), ModuleSession::Phase::Program);
}

void SessionCommandsTest::readClearsTheWindowAndArmsTheTimer() {
    SessionProbe probe;
    probe.enterProgramMode();
    // A write with 999 in Test is refused and turns the field's label red. The read below must
    // clear that alarm.
    probe.view.texts[Field::Test] = "999"; // refused: its label turns red
    probe.write();
    QVERIFY(probe.view.labelAlarm.at(Field::Test));
    probe.view.texts[Field::RingTime] = "7";
    probe.view.texts[Field::SRV] = "3";
    probe.view.texts[Field::APN] = "apn";
    probe.view.check10 = true;
    probe.view.sent.clear();
    // Read clears every label alarm and empties the listed fields. RingTime, SRV, APN and the
    // check box keep what the operator typed.
    probe.read();
    for (const Parameter& p : parameters())
        QVERIFY(!probe.view.labelAlarm.at(p.field));
    for (Field field : {Field::Obj, Field::RF, Field::Sys, Field::Test, Field::Rele, Field::OPsense,
                        Field::CLsense, Field::ALsense, Field::RSsense, Field::ACTRsense, Field::ACsense,
                        Field::GSMnum, Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4})
        QCOMPARE(probe.view.texts.at(field), QString());
    QCOMPARE(probe.view.texts.at(Field::RingTime), QString("7"));
    QCOMPARE(probe.view.texts.at(Field::SRV), QString("3"));
    QCOMPARE(probe.view.texts.at(Field::APN), QString("apn"));
    QVERIFY(probe.view.check10);
    QCOMPARE(probe.view.progress, 0);
    QCOMPARE(probe.view.status, QString(" Read... "));
    // The read waits at step 1 with its timer armed. The operator's clear is counted once, and the
    // first request waits for the timer's tick.
    QCOMPARE(probe.session.readStep(), qint16(1));
    QVERIFY(probe.timer(SessionTimer::ReadRequest));
    QCOMPARE(probe.view.operatorCleared, 1);
    QVERIFY(probe.view.sent.isEmpty()); // the first request waits for the timer's tick
}

QTEST_GUILESS_MAIN(SessionCommandsTest)
#include "tst_session_commands.moc"
