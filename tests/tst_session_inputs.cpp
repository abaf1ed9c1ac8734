// Every input means something in every phase, or the session says why it means
// nothing: no tick leaves a transfer standing still, and no stray tick changes what
// the window shows.
#include "support/SessionProbe.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::SessionProbe;

namespace {
// Each setup goes one step further than the one before it, because the Inputs constructor stops at
// the first one that matches. For example, ReadingBack passes through program mode and a full
// write before its acknowledgement and answers.
enum class Setup { Idle, ProgramMode, FramesGoing, FramesSent, ReadingBack };
// Every input that give() can deliver. WritePace goes through the probe's tick, while
// BareWritePace and the three time-outs go through fire. RefusalClosed, Read and Compare stand for
// what the operator and the window do.
enum class Input {
    WritePace,
    BareWritePace,
    ReplyTimeout,
    AckTimeout,
    ResetWindow,
    RefusalClosed,
    Read,
    Compare
};

// A session in program mode, with a write whose frames have all gone and whose
// read-back has taken four blocks when asked.
struct Inputs : SessionProbe {
    // The early returns and the order of steps matter. Without the FramesGoing return, the session
    // would fall into writeFrames(). FramesGoing uses write() and two pacing ticks, which leaves
    // the write at "Writing 3" with frames still to go, as the phase script "write, pace, pace"
    // shows.
    explicit Inputs(Setup setup) {
        if (setup == Setup::Idle) return;
        enterProgramMode();
        if (setup == Setup::ProgramMode) return;
        if (setup == Setup::FramesGoing) {
            write();
            tick(SessionTimer::WritePace);
            tick(SessionTimer::WritePace);
            return;
        }
        // The later setups need every frame gone. FramesSent stops here in AwaitingLastAck.
        // ReadingBack goes on with the acknowledgement "!", which starts the read-back at block 1,
        // and answerUpTo(5) then gives the replies up to block 5.
        writeFrames();
        if (setup == Setup::FramesSent) return;
        receive("!");
        answerUpTo(5);
    }
    // RefusalClosed is the one case that calls the session directly. Its output must be taken and
    // applied to the view here, as the script's "other module" step does, or the checks would not
    // see what it produced.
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
        case Input::Read:
            read();
            return;
        case Input::Compare:
            compare();
            return;
        }
    }
};

// The session's phase and what it holds, in a few words: the transfer with its kind
// and step, and whether a reset window is open beside it.
QString phaseOf(const ModuleSession& session) {
    // The label is matched word for word against the expected phase lists, so any change in
    // wording breaks those rows. ResetWindow returns early, so it never carries ", window open".
    // Every other phase can carry it, for example "Reading shown 2, window open".
    QString text;
    switch (session.phase()) {
    case ModuleSession::Phase::Idle:
        text = "Idle";
        break;
    case ModuleSession::Phase::ResetWindow:
        return "ResetWindow";
    case ModuleSession::Phase::Program:
        text = "Program";
        break;
    case ModuleSession::Phase::Active:
        text = "Active";
        break;
    case ModuleSession::Phase::Reading: {
        // If the session reads without a kind, the label falls back to "shown". The step number
        // follows, as in "Reading read-back 3".
        const ReadKind kind = session.readKind().value_or(ReadKind::Shown);
        text = QString("Reading %1 %2")
                   .arg(kind == ReadKind::Shown      ? "shown"
                        : kind == ReadKind::ReadBack ? "read-back"
                                                     : "compare")
                   .arg(session.readStep());
        break;
    }
    case ModuleSession::Phase::Writing:
        text = QString("Writing %1").arg(session.writeStep());
        break;
    case ModuleSession::Phase::AwaitingLastAck:
        text = "AwaitingLastAck";
        break;
    }
    // The open-window suffix reflects resetSeen() alone. So "Program, window open" holds after a
    // confirmation, until the window tick closes it.
    if (session.resetSeen()) text += ", window open";
    return text;
}

// One step of a script, as the line, the timers and the operator give it.
void give(SessionProbe& s, const QString& step) {
    // The module's values come from the design defaults each time. The reply step encodes
    // whichever block the session is reading at that moment, so a reply always fits the block
    // being awaited.
    const ParameterValues module = zuvori::test::Screen().values(); // a module holding the design defaults
    if (step == "notice") {
        // "notice" and "confirm" are single bytes from the module. The same bytes open the reset
        // window in timersAreAskedForWithHowTheyRun.
        s.receive(QByteArray(1, char(0xA4)));
    } else if (step == "confirm") {
        s.receive(QByteArray(1, char(0xC2)));
    } else if (step == "window tick") {
        s.tick(SessionTimer::ResetWindow);
    } else if (step == "read") {
        s.read();
    } else if (step == "compare") {
        s.compare();
    } else if (step == "write") {
        s.write();
    } else if (step == "pace") {
        s.tick(SessionTimer::WritePace);
    } else if (step == "bare pace") {
        s.fire(SessionTimer::WritePace);
    } else if (step == "request tick") {
        s.tick(SessionTimer::ReadRequest);
    } else if (step == "reply") {
        // The reply is framed as "R", the encoded block for the session's current readStep, then
        // "#\r". It advances the read by one block.
        s.receive("R" + module.encode(s.session.readStep()) + "#\r");
    } else if (step == "reply time-out") {
        s.tick(SessionTimer::ReplyTimeout);
    } else if (step == "ack") {
        s.receive("!");
    } else if (step == "ack time-out") {
        s.tick(SessionTimer::AckTimeout);
    } else if (step == "active") {
        s.active();
    } else if (step == "port lost") {
        s.portLost();
    } else if (step == "other module") {
        s.session.otherModule();
        s.view.apply(s.session.takeOutput());
    } else {
        // A misspelt step fails the row. QFAIL returns only from this helper, so the script loop
        // goes on, but the row is already marked failed.
        QFAIL(qPrintable("no such step: " + step));
    }
}
} // namespace

// These types need metatype declarations to serve as QTest data columns and to be read back with
// QFETCH.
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
    void phaseFollowsTheInputs_data();
    void phaseFollowsTheInputs();
};

// A caller that reports the pacing tick as a bare timer tick still gets every frame
// out, from the values "Write par." was given, and the write ends as any other does.
void SessionInputsTest::writeGoesOnWithTicksThatBringNoValues() {
    // Two probes get the same typed Obj value "0777". One is driven by bare timer fires and the
    // other by writeFrames(), so any difference in frames or their order shows in the comparison
    // of the sent lists.
    SessionProbe bare;
    bare.enterProgramMode();
    bare.view.texts[Field::Obj] = "0777";
    bare.write();
    SessionProbe paced;
    paced.enterProgramMode();
    paced.view.texts[Field::Obj] = "0777";
    paced.writeFrames();
    // After write(), kBlockCount bare fires bring the session to AwaitingLastAck. The phase script
    // shows the same count with paced ticks: a write and 21 paces end there.
    for (int i = 0; i < kBlockCount; ++i)
        bare.fire(SessionTimer::WritePace);
    QCOMPARE(bare.view.sent, paced.view.sent);
    QCOMPARE(bare.view.sent.size(), kBlockCount);
    QCOMPARE(bare.session.phase(), ModuleSession::Phase::AwaitingLastAck);
    // The acknowledgement ends the write as a paced one does. It turns straight into the
    // read-back, starting at block 1.
    bare.receive("!");
    QCOMPARE(bare.session.phase(), ModuleSession::Phase::Reading);
    QCOMPARE(bare.session.readStep(), qint16(1));
}

// Each row gives a setup, one input, and the exact reason text the view must record. The
// FramesSent pacing tick has its own reason, distinct from "no write is sending frames".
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
    // A read beside a write would take its acknowledgements for replies, or end its
    // read-back unverified.
    const QString writeRuns = "a write is running: its read-back reads the module when the frames have gone";
    QTest::newRow("read while the frames go") << Setup::FramesGoing << Input::Read << writeRuns;
    QTest::newRow("read after the last frame") << Setup::FramesSent << Input::Read << writeRuns;
    QTest::newRow("read during the read-back") << Setup::ReadingBack << Input::Read << writeRuns;
    QTest::newRow("compare while the frames go") << Setup::FramesGoing << Input::Compare << writeRuns;
    QTest::newRow("compare during the read-back") << Setup::ReadingBack << Input::Compare << writeRuns;
}

// The input is said to mean nothing, and nothing on the line, the bar or the phase
// changes.
void SessionInputsTest::inputsThatMeanNothingSaySo() {
    // The state is taken after the setup, so only what the one input changes is checked. Exactly
    // one ignored entry is expected, which means no setup may leave one behind.
    QFETCH(Setup, setup);
    QFETCH(Input, input);
    QFETCH(QString, reason);
    Inputs s(setup);
    const ModuleSession::Phase phase = s.session.phase();
    const std::optional<ReadKind> readKind = s.session.readKind();
    const int progress = s.view.progress;
    const qsizetype sent = s.view.sent.size();
    const qsizetype events = s.view.events.size();
    s.give(input);
    QCOMPARE(s.view.ignored.size(), 1);
    QCOMPARE(s.view.ignored.first().reason, reason);
    QCOMPARE(s.view.sent.size(), sent);
    QCOMPARE(s.view.progress, progress);
    QCOMPARE(s.session.phase(), phase);
    QCOMPARE(s.session.readKind(), readKind);
    // Only the events added by the input are checked, and any kind other than Progress fails the
    // row.
    for (qsizetype i = events; i < s.view.events.size(); ++i)
        QVERIFY(std::holds_alternative<event::Progress>(s.view.events.at(i)));
}

// Read requests, the reset window and write pacing repeat. The reply and acknowledgement time-outs
// run once: 1000 ms and 3000 ms respectively.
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
    // Every timer request from every output is kept, so one run of the script collects the starts
    // and stops of all five timers.
    s.onOutput = [&requests](const SessionOutput& out) { requests << out.timers; };
    // The session starts Idle here. The notice and the confirmation bring it to program mode, as
    // the phase row "a confirmed reset window" shows, so enterProgramMode is not called.
    s.receive(QByteArray(1, char(0xA4)));
    s.receive(QByteArray(1, char(0xC2)));
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    bool started = false;
    for (const TimerRequest& r : requests) {
        // Stop requests carry no interval to check. Every start of the timer must match, not just
        // the first. The started flag keeps the row from passing when no start was seen at all.
        if (r.timer != timer || r.action == TimerAction::Stop) continue;
        started = true;
        QCOMPARE(r.intervalMs, intervalMs);
        QCOMPARE(r.once, once);
    }
    QVERIFY(started);
}

// Each script step has one expected phase label, taken after that step. The test checks that the
// two lists have the same length.
void SessionInputsTest::phaseFollowsTheInputs_data() {
    QTest::addColumn<bool>("programMode"); // the script starts in program mode
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("phases"); // after each step of the script
    // This repeats one step a given number of times. For example, steps("reply", 19) gives
    // nineteen "reply" entries.
    const auto steps = [](const QString& step, int times) { return QStringList(times, step); };
    QTest::newRow("a confirmed reset window")
        << false << QStringList{"notice", "confirm", "window tick"}
        << QStringList{"ResetWindow", "Program, window open", "Program"};
    QTest::newRow("a reset window that closes unconfirmed")
        << false << QStringList{"notice", "window tick"} << QStringList{"ResetWindow", "Idle"};
    // The module's mode stays as it was: the window's closing only says it may be lost.
    QTest::newRow("a reset notice in program mode")
        << true << QStringList{"notice", "window tick", "notice", "confirm"}
        << QStringList{"ResetWindow", "Program", "ResetWindow", "Program, window open"};
    // A request tick sends a request but leaves the step where it is. Each reply moves it on by
    // one. The 21st reply, after block 21 at "Reading shown 21", ends the read in Program: 4 + 19
    // steps in all.
    QTest::newRow("a read")
        << true << QStringList{"read", "request tick", "reply", "reply"} + steps("reply", 19)
        << QStringList{"Reading shown 1", "Reading shown 1", "Reading shown 2", "Reading shown 3"} +
               QStringList{"Reading shown 4",  "Reading shown 5",  "Reading shown 6",  "Reading shown 7",
                           "Reading shown 8",  "Reading shown 9",  "Reading shown 10", "Reading shown 11",
                           "Reading shown 12", "Reading shown 13", "Reading shown 14", "Reading shown 15",
                           "Reading shown 16", "Reading shown 17", "Reading shown 18", "Reading shown 19",
                           "Reading shown 20", "Reading shown 21", "Program"};
    // A second read starts again at block 1, and a comparison replaces it with its own kind at
    // step 1.
    QTest::newRow("a read replaced by a read")
        << true << QStringList{"read", "request tick", "reply", "read", "compare"}
        << QStringList{"Reading shown 1", "Reading shown 1", "Reading shown 2", "Reading shown 1",
                       "Reading compare 1"};
    // A reset notice during a read leaves the session in Reading with the window open. The reply
    // still advances it, and the confirmation shows no change.
    QTest::newRow("a read through a reset notice")
        << true << QStringList{"read", "request tick", "notice", "reply", "confirm", "window tick"}
        << QStringList{"Reading shown 1",
                       "Reading shown 1",
                       "Reading shown 1, window open",
                       "Reading shown 2, window open",
                       "Reading shown 2, window open",
                       "Reading shown 2"};
    // In this row, the read survives the first two reply time-outs. It ends in Program on the
    // third.
    QTest::newRow("a read that goes unanswered")
        << true << QStringList{"read",           "request tick", "reply time-out", "request tick",
                               "reply time-out", "request tick", "reply time-out"}
        << QStringList{"Reading shown 1", "Reading shown 1", "Reading shown 1", "Reading shown 1",
                       "Reading shown 1", "Reading shown 1", "Program"};
    // Active ends the read, and a time-out that comes after it leaves the session in Active.
    QTest::newRow("a read stopped by Active")
        << true << QStringList{"read", "request tick", "reply", "active", "reply time-out"}
        << QStringList{"Reading shown 1", "Reading shown 1", "Reading shown 2", "Active", "Active"};
    // A comparison leaves the boxes as they are, so the write finds every value well formed.
    QTest::newRow("a comparison replaced by a write")
        << true << QStringList{"compare", "request tick", "write", "request tick", "pace"}
        << QStringList{"Reading compare 1", "Reading compare 1", "Writing 1", "Writing 1", "Writing 2"};
    // A bare pace advances the write exactly as a paced tick does (Writing 2 to Writing 3). A pace
    // that comes after AwaitingLastAck changes nothing. The acknowledgement starts the read-back,
    // and its 21 replies end in Program.
    QTest::newRow("a write, verified")
        << true
        << QStringList{"write", "pace", "bare pace"} + steps("pace", 19) +
               QStringList{"pace", "ack", "request tick", "reply"} + steps("reply", 20)
        << QStringList{"Writing 1",  "Writing 2",  "Writing 3",  "Writing 4",      "Writing 5",  "Writing 6",
                       "Writing 7",  "Writing 8",  "Writing 9",  "Writing 10",     "Writing 11", "Writing 12",
                       "Writing 13", "Writing 14", "Writing 15", "Writing 16",     "Writing 17", "Writing 18",
                       "Writing 19", "Writing 20", "Writing 21", "AwaitingLastAck"} +
               QStringList{"AwaitingLastAck",      "Reading read-back 1",  "Reading read-back 1",
                           "Reading read-back 2",  "Reading read-back 3",  "Reading read-back 4",
                           "Reading read-back 5",  "Reading read-back 6",  "Reading read-back 7",
                           "Reading read-back 8",  "Reading read-back 9",  "Reading read-back 10",
                           "Reading read-back 11", "Reading read-back 12", "Reading read-back 13",
                           "Reading read-back 14", "Reading read-back 15", "Reading read-back 16",
                           "Reading read-back 17", "Reading read-back 18", "Reading read-back 19",
                           "Reading read-back 20", "Reading read-back 21", "Program"};
    // A read or a comparison asked for while a write runs changes nothing.
    QTest::newRow("a read asked for during a write")
        << true
        << QStringList{"write", "read", "pace", "compare"} + steps("pace", 20) +
               QStringList{"read", "ack", "request tick", "read", "compare"}
        << QStringList{"Writing 1",  "Writing 1",  "Writing 2",  "Writing 2",      "Writing 3",
                       "Writing 4",  "Writing 5",  "Writing 6",  "Writing 7",      "Writing 8",
                       "Writing 9",  "Writing 10", "Writing 11", "Writing 12",     "Writing 13",
                       "Writing 14", "Writing 15", "Writing 16", "Writing 17",     "Writing 18",
                       "Writing 19", "Writing 20", "Writing 21", "AwaitingLastAck"} +
               QStringList{"AwaitingLastAck", "Reading read-back 1", "Reading read-back 1",
                           "Reading read-back 1", "Reading read-back 1"};
    // A write and 21 paces reach AwaitingLastAck. The acknowledgement time-out then returns the
    // session to Program.
    QTest::newRow("a write never acknowledged")
        << true << steps("write", 1) + steps("pace", 21) + QStringList{"ack time-out"}
        << QStringList{"Writing 1",  "Writing 2",       "Writing 3",  "Writing 4",  "Writing 5",
                       "Writing 6",  "Writing 7",       "Writing 8",  "Writing 9",  "Writing 10",
                       "Writing 11", "Writing 12",      "Writing 13", "Writing 14", "Writing 15",
                       "Writing 16", "Writing 17",      "Writing 18", "Writing 19", "Writing 20",
                       "Writing 21", "AwaitingLastAck", "Program"};
    // Active stops the write, and a later pace leaves it in Active.
    QTest::newRow("a write stopped by Active") << true << QStringList{"write", "pace", "active", "pace"}
                                               << QStringList{"Writing 1", "Writing 2", "Active", "Active"};
    // Losing the port during a write returns the session to Program.
    QTest::newRow("a write on a lost port") << true << QStringList{"write", "pace", "port lost"}
                                            << QStringList{"Writing 1", "Writing 2", "Program"};
    // A second write starts over at Writing 1, not where the first stopped.
    QTest::newRow("a write started again") << true << QStringList{"write", "pace", "pace", "write"}
                                           << QStringList{"Writing 1", "Writing 2", "Writing 3", "Writing 1"};
    // Another module on the port puts the session back into a reset window. With no confirmation,
    // the window tick leaves it Idle, not Program.
    QTest::newRow("another module on the port")
        << true << QStringList{"notice", "confirm", "other module", "window tick"}
        << QStringList{"ResetWindow", "Program, window open", "ResetWindow", "Idle"};
}

// Each input moves the session from one phase to the next, or leaves it where it is.
void SessionInputsTest::phaseFollowsTheInputs() {
    // The whole list of labels is compared at once, so a failing row shows the phase after every
    // step, not only the first wrong one.
    QFETCH(bool, programMode);
    QFETCH(QStringList, script);
    QFETCH(QStringList, phases);
    QCOMPARE(script.size(), phases.size());
    SessionProbe s;
    if (programMode) s.enterProgramMode();
    QStringList seen;
    for (const QString& step : script) {
        give(s, step);
        seen << phaseOf(s.session);
    }
    QCOMPARE(seen, phases);
}

// This generates main() without a GUI application. Because the test class is declared in this
// .cpp, the moc file included after it is needed for its slots.
QTEST_GUILESS_MAIN(SessionInputsTest)
#include "tst_session_inputs.moc"
