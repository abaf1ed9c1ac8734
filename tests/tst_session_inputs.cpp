// Every input means something in every phase, or the session says why it means
// nothing: no tick leaves a transfer standing still, and no stray tick changes what
// the window shows.
#include "support/SessionProbe.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::SessionProbe;

namespace {
enum class Setup { Idle, ProgramMode, FramesSent, ReadingBack };
enum class Input { WritePace, BareWritePace, ReplyTimeout, AckTimeout, ResetWindow, RefusalClosed };

// A session in program mode, with a write whose frames have all gone and whose
// read-back has taken four blocks when asked.
struct Inputs : SessionProbe {
    explicit Inputs(Setup setup) {
        if (setup == Setup::Idle) return;
        enterProgramMode();
        if (setup == Setup::ProgramMode) return;
        writeFrames();
        if (setup == Setup::FramesSent) return;
        receive("!");
        answerUpTo(5);
    }
    void give(Input input) {
        switch (input) {
        case Input::WritePace:
            tick(SessionTimer::WritePace);
            return;
        case Input::BareWritePace:
            fire(SessionTimer::WritePace);
            return;
        case Input::ReplyTimeout:
            fire(SessionTimer::ReplyTimeout);
            return;
        case Input::AckTimeout:
            fire(SessionTimer::AckTimeout);
            return;
        case Input::ResetWindow:
            fire(SessionTimer::ResetWindow);
            return;
        case Input::RefusalClosed:
            session.refusalClosed();
            view.apply(session.takeOutput());
            return;
        }
    }
};
} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(zuvori::SessionTimer)

class SessionInputsTest : public QObject {
    Q_OBJECT
private slots:
    void writeGoesOnWithTicksThatBringNoValues();
    void inputsThatMeanNothingSaySo_data();
    void inputsThatMeanNothingSaySo();
    void timersAreAskedForWithHowTheyRun_data();
    void timersAreAskedForWithHowTheyRun();
};

// A caller that reports the pacing tick as a bare timer tick still gets every frame
// out, from the values "Write par." was given, and the write ends as any other does.
void SessionInputsTest::writeGoesOnWithTicksThatBringNoValues() {
    SessionProbe bare;
    bare.enterProgramMode();
    bare.view.texts[Field::Obj] = "0777";
    bare.write();
    SessionProbe paced;
    paced.enterProgramMode();
    paced.view.texts[Field::Obj] = "0777";
    paced.writeFrames();
    for (int i = 0; i < kBlockCount; ++i)
        bare.fire(SessionTimer::WritePace);
    QCOMPARE(bare.view.sent, paced.view.sent);
    QCOMPARE(bare.view.sent.size(), kBlockCount);
    QCOMPARE(bare.session.phase(), ModuleSession::Phase::AwaitingLastAck);
    bare.receive("!");
    QCOMPARE(bare.session.phase(), ModuleSession::Phase::Reading);
    QCOMPARE(bare.state().readStep, qint16(1));
}

void SessionInputsTest::inputsThatMeanNothingSaySo_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pacing tick, no write")
        << Setup::ProgramMode << Input::WritePace << "no write is sending frames";
    QTest::newRow("bare pacing tick, no write")
        << Setup::Idle << Input::BareWritePace << "no write is sending frames";
    QTest::newRow("pacing tick after the last frame")
        << Setup::FramesSent << Input::WritePace
        << "every frame has gone: the module's acknowledgement is awaited";
    QTest::newRow("pacing tick during the read-back")
        << Setup::ReadingBack << Input::WritePace << "no write is sending frames";
    QTest::newRow("reply time-out, nothing asked")
        << Setup::ProgramMode << Input::ReplyTimeout << "no reply is awaited";
    QTest::newRow("acknowledgement time-out, no write")
        << Setup::ProgramMode << Input::AckTimeout << "no acknowledgement is awaited";
    QTest::newRow("acknowledgement time-out during the read-back")
        << Setup::ReadingBack << Input::AckTimeout << "no acknowledgement is awaited";
    QTest::newRow("reset window tick, no notice")
        << Setup::Idle << Input::ResetWindow << "no reset window is open";
    QTest::newRow("refusal box closed, no write")
        << Setup::ProgramMode << Input::RefusalClosed << "no write is sending frames";
}

// The input is said to mean nothing, and nothing on the line, the bar or the phase
// changes.
void SessionInputsTest::inputsThatMeanNothingSaySo() {
    QFETCH(Setup, setup);
    QFETCH(Input, input);
    QFETCH(QString, reason);
    Inputs s(setup);
    const ModuleSession::Phase phase = s.session.phase();
    const int progress = s.view.progress;
    const qsizetype sent = s.view.sent.size();
    const qsizetype events = s.view.events.size();
    s.give(input);
    QCOMPARE(s.view.ignored.size(), 1);
    QCOMPARE(s.view.ignored.first().reason, reason);
    QCOMPARE(s.view.sent.size(), sent);
    QCOMPARE(s.view.progress, progress);
    QCOMPARE(s.session.phase(), phase);
    for (qsizetype i = events; i < s.view.events.size(); ++i)
        QVERIFY(std::holds_alternative<event::Progress>(s.view.events.at(i)));
}

void SessionInputsTest::timersAreAskedForWithHowTheyRun_data() {
    QTest::addColumn<SessionTimer>("timer");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<bool>("once");
    QTest::newRow("read request tick") << SessionTimer::ReadRequest << 500 << false;
    QTest::newRow("reset window") << SessionTimer::ResetWindow << 2000 << false;
    QTest::newRow("write pace") << SessionTimer::WritePace << 500 << false;
    QTest::newRow("reply time-out") << SessionTimer::ReplyTimeout << 1000 << true;
    QTest::newRow("acknowledgement time-out") << SessionTimer::AckTimeout << 3000 << true;
}

// A reset notice, a write and the start of its read-back start every timer; each
// start says how the timer runs, so the caller knows nothing of the pacing.
void SessionInputsTest::timersAreAskedForWithHowTheyRun() {
    QFETCH(SessionTimer, timer);
    QFETCH(int, intervalMs);
    QFETCH(bool, once);
    QList<TimerRequest> requests;
    SessionProbe s;
    s.onOutput = [&requests](const SessionOutput& out) { requests << out.timers; };
    s.receive(QByteArray(1, char(0xA4)));
    s.receive(QByteArray(1, char(0xC2)));
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    bool started = false;
    for (const TimerRequest& r : requests) {
        if (r.timer != timer || r.action == TimerAction::Stop) continue;
        started = true;
        QCOMPARE(r.intervalMs, intervalMs);
        QCOMPARE(r.once, once);
    }
    QVERIFY(started);
}

QTEST_GUILESS_MAIN(SessionInputsTest)
#include "tst_session_inputs.moc"
