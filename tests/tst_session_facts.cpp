// The session says what happened in the module's and the operator's terms: a notice
// and its window, program mode, each block read or sent, and how a read or write
// ended and why. Whoever shows it chooses the words.
#include "model/ParameterCatalogue.h"

#include "support/SessionProbe.h"

#include <QTest>
#include <functional>

using namespace zuvori;
using zuvori::test::SessionProbe;

namespace {
// Wraps a block's value the way the module replies: "R", the value, "#", then a carriage return.
// For example, "\x03" "999" becomes "R\x03999#\r".
QByteArray reply(const QByteArray& value) {
    return "R" + value + "#\r";
}

// Keeps only the recorded events of one alternative, in the order they were recorded; std::get_if
// returns null for every other alternative.
template <typename Event> QList<Event> seen(const SessionProbe& s) {
    QList<Event> found;
    for (const SessionEvent& e : s.view.events)
        if (const auto* event = std::get_if<Event>(&e)) found << *event;
    return found;
}

// The read-back's ticks and replies; `held` gives what the module holds for a block.
void answerReadBack(SessionProbe& s, const std::function<QByteArray(int)>& held) {
    // One tick sends block 1's request. After that, each whole reply brings the next request, so
    // the replies for blocks 1 to kBlockCount are fed with no further ticks.
    s.tick(SessionTimer::ReadRequest);
    for (int index = 1; index <= kBlockCount; ++index)
        s.receive(reply(held(index)));
}

void unanswered(SessionProbe& s) {
    // Each time-out is followed by the read tick when the session has re-armed it, so the request
    // is sent again. After the last time-out the read has ended and no timer is armed.
    for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
        s.tick(SessionTimer::ReplyTimeout);
        if (s.timer(SessionTimer::ReadRequest)) s.tick(SessionTimer::ReadRequest);
    }
}
} // namespace

class SessionFactsTest : public QObject {
    Q_OBJECT
private slots:
    void resetNoticeAndItsWindow();
    void dataOutOfTurn();
    void readSaysEachBlockAndItsEnd();
    void readThatStopsSaysWhereAndWhy();
    void writeSaysEachFrameAndItsVerdict();
    void writeFailuresSayWhy();
    void refusedValueNamesTheFieldAndTheReason();
    void activeAndThePort();
};

void SessionFactsTest::resetNoticeAndItsWindow() {
    SessionProbe s;
    s.receive(QByteArray(1, char(0xA4)));
    QCOMPARE(seen<event::ResetNoticeSeen>(s).size(), 1);
    // The notice reports a 2000 ms window. Without a confirmation, the window's tick reports the
    // window closed.
    QCOMPARE(seen<event::ResetNoticeSeen>(s).first().windowMs, 2000);
    s.tick(SessionTimer::ResetWindow);
    QCOMPARE(seen<event::ResetWindowClosed>(s).size(), 1);
    QVERIFY(seen<event::ProgramModeConfirmed>(s).isEmpty());

    SessionProbe confirmed;
    confirmed.receive(QByteArray(1, char(0xA4)));
    confirmed.receive(QByteArray(1, char(0xC2)));
    QCOMPARE(seen<event::ProgramModeConfirmed>(confirmed).size(), 1);
    // Once program mode is confirmed, the window's tick reports no closed window.
    confirmed.tick(SessionTimer::ResetWindow);
    QVERIFY(seen<event::ResetWindowClosed>(confirmed).isEmpty());
}

void SessionFactsTest::dataOutOfTurn() {
    SessionProbe s;
    // A reply arriving when no read asked for it is reported as data out of turn.
    s.receive("R1#\r");
    QCOMPARE(seen<event::DataOutOfTurn>(s).size(), 1);
}

void SessionFactsTest::readSaysEachBlockAndItsEnd() {
    SessionProbe s;
    s.enterProgramMode();
    s.read();
    QCOMPARE(seen<event::ReadStarted>(s).size(), 1);
    QCOMPARE(seen<event::ReadStarted>(s).first().kind, ReadKind::Shown);
    s.tick(SessionTimer::ReadRequest);
    // Every block is answered, so each block is reported taken once, in order 1 to kBlockCount,
    // and the read reports its completion.
    s.answerUpTo(22);
    QList<int> taken;
    for (const event::ReplyTaken& t : seen<event::ReplyTaken>(s))
        taken << t.block;
    QList<int> every;
    for (int k = 1; k <= kBlockCount; ++k)
        every << k;
    QCOMPARE(taken, every);
    QCOMPARE(seen<event::ReadCompleted>(s).size(), 1);

    SessionProbe c;
    c.enterProgramMode();
    c.compare();
    QCOMPARE(seen<event::ReadStarted>(c).first().kind, ReadKind::Compare);
}

void SessionFactsTest::readThatStopsSaysWhereAndWhy() {
    SessionProbe silent;
    silent.enterProgramMode();
    silent.read();
    silent.tick(SessionTimer::ReadRequest);
    // Blocks before 5 are answered and block 5 never is, so the failure names block 5 as
    // unanswered.
    silent.answerUpTo(5);
    unanswered(silent);
    QCOMPARE(seen<event::ReadFailed>(silent).size(), 1);
    QCOMPARE(seen<event::ReadFailed>(silent).first().block, 5);
    QCOMPARE(seen<event::ReadFailed>(silent).first().reason, ReadFailure::NoAnswer);

    SessionProbe spoilt;
    spoilt.enterProgramMode();
    spoilt.read();
    spoilt.tick(SessionTimer::ReadRequest);
    for (int attempt = 0; attempt < kMaxSpoilt; ++attempt) {
        // "R#\r" carries an empty value, so the reply counts as spoilt. After kMaxSpoilt spoilt
        // replies to block 1, the read fails and reports 5 attempts.
        spoilt.receive("R#\r");
        if (spoilt.timer(SessionTimer::ReadRequest)) spoilt.tick(SessionTimer::ReadRequest);
    }
    QCOMPARE(seen<event::ReadFailed>(spoilt).size(), 1);
    QCOMPARE(seen<event::ReadFailed>(spoilt).first().block, 1);
    QCOMPARE(seen<event::ReadFailed>(spoilt).first().reason, ReadFailure::Spoilt);
    QCOMPARE(seen<event::ReadFailed>(spoilt).first().attempts, 5);

    SessionProbe lost;
    lost.enterProgramMode();
    lost.read();
    lost.tick(SessionTimer::ReadRequest);
    lost.answerUpTo(3);
    // Losing the port while block 3 is awaited reports the port closed and the read failed on
    // block 3 for a lost line.
    lost.portLost();
    QCOMPARE(seen<event::PortClosed>(lost).size(), 1);
    QCOMPARE(seen<event::ReadFailed>(lost).first().block, 3);
    QCOMPARE(seen<event::ReadFailed>(lost).first().reason, ReadFailure::LineLost);
}

void SessionFactsTest::writeSaysEachFrameAndItsVerdict() {
    SessionProbe s;
    s.enterProgramMode();
    s.writeFrames();
    QCOMPARE(seen<event::WriteRequested>(s).size(), 1);
    QCOMPARE(seen<event::WriteStarted>(s).size(), 1);
    QList<int> sent;
    for (const event::BlockSent& b : seen<event::BlockSent>(s))
        sent << b.block;
    QList<int> every;
    for (int k = 1; k <= kBlockCount; ++k)
        every << k;
    QCOMPARE(sent, every);
    // "!" acknowledges the frames and starts the read-back. When every block read back matches
    // what was sent, the write is reported verified and not failed.
    s.receive("!");
    QCOMPARE(seen<event::ReadStarted>(s).first().kind, ReadKind::ReadBack);
    answerReadBack(s, [&s](int k) { return s.payloadSent(k); });
    QCOMPARE(seen<event::WriteVerified>(s).size(), 1);
    QVERIFY(seen<event::WriteFailed>(s).isEmpty());
}

void SessionFactsTest::writeFailuresSayWhy() {
    SessionProbe unconfirmed;
    unconfirmed.enterProgramMode();
    unconfirmed.writeFrames();
    // With every frame sent, an acknowledgement time-out fails the write as not confirmed.
    unconfirmed.tick(SessionTimer::AckTimeout);
    QCOMPARE(seen<event::WriteFailed>(unconfirmed).size(), 1);
    QCOMPARE(seen<event::WriteFailed>(unconfirmed).first().reason, WriteFailure::NotConfirmed);

    SessionProbe differs;
    differs.enterProgramMode();
    differs.writeFrames();
    differs.receive("!");
    // Block 1 reads back as "999" instead of what was sent. That gives exactly one difference,
    // holding the value read back, "999", as its second member.
    answerReadBack(differs, [&differs](int k) {
        return k == 1 ? QByteArray("\x03"
                                   "999")
                      : differs.payloadSent(k);
    });
    const QList<event::WriteFailed> failed = seen<event::WriteFailed>(differs);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().reason, WriteFailure::Differs);
    QCOMPARE(failed.first().differences.size(), 1);
    QCOMPARE(failed.first().differences.first().second, QString("999"));

    SessionProbe readBackSilent;
    readBackSilent.enterProgramMode();
    readBackSilent.writeFrames();
    readBackSilent.receive("!");
    readBackSilent.tick(SessionTimer::ReadRequest);
    unanswered(readBackSilent);
    // A read-back that stops is reported inside the write's failure, with its block and reason,
    // and never as a read failure of its own.
    const event::WriteFailed cutOff = seen<event::WriteFailed>(readBackSilent).first();
    QCOMPARE(cutOff.reason, WriteFailure::ReadBackFailed);
    QCOMPARE(cutOff.readBack.block, 1);
    QCOMPARE(cutOff.readBack.reason, ReadFailure::NoAnswer);
    QVERIFY(seen<event::ReadFailed>(readBackSilent).isEmpty());

    SessionProbe lost;
    lost.enterProgramMode();
    lost.write();
    lost.tick(SessionTimer::WritePace);
    lost.lineInterrupted();
    QCOMPARE(seen<event::WriteFailed>(lost).first().reason, WriteFailure::LineLost);

    SessionProbe active;
    active.enterProgramMode();
    active.write();
    // Active during a write stops it, and Active's own frame still goes out.
    active.active();
    QCOMPARE(seen<event::WriteFailed>(active).first().reason, WriteFailure::StoppedByActive);
    QCOMPARE(seen<event::ActiveSent>(active).size(), 1);

    SessionProbe midWrite;
    midWrite.enterProgramMode();
    midWrite.write();
    midWrite.view.texts[Field::Test] = "999";
    // The value is made invalid after the write began, so a later pacing tick refuses it. The loop
    // ticks at most kBlockCount times and stops at the first failure.
    for (int i = 0; i < kBlockCount && seen<event::WriteFailed>(midWrite).isEmpty(); ++i)
        midWrite.tick(SessionTimer::WritePace);
    QCOMPARE(seen<event::WriteFailed>(midWrite).first().reason, WriteFailure::ValueRefused);
}

void SessionFactsTest::refusedValueNamesTheFieldAndTheReason() {
    SessionProbe s;
    s.enterProgramMode();
    // 8001 is above Obj's range, so the write stops before it starts. The refusal names the field
    // and the reason, and nothing is sent.
    s.view.texts[Field::Obj] = "8001";
    s.write();
    const QList<event::ValueRefused> refused = seen<event::ValueRefused>(s);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().field, std::optional<Field>(Field::Obj));
    QCOMPARE(refused.first().reason, QString("Obj: 8001 is outside 1 to 8000"));
    QVERIFY(seen<event::WriteStarted>(s).isEmpty());
    QVERIFY(s.view.sent.isEmpty());
}

void SessionFactsTest::activeAndThePort() {
    SessionProbe s;
    s.enterProgramMode();
    // With the port lost, Active is reported as not sent instead of sent.
    s.portLost();
    s.active();
    QCOMPARE(seen<event::ActiveNotSent>(s).size(), 1);
    QVERIFY(seen<event::ActiveSent>(s).isEmpty());
}

QTEST_GUILESS_MAIN(SessionFactsTest)
#include "tst_session_facts.moc"
