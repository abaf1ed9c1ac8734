// A module that answers some blocks late, on the session's own clock: the timers fire
// and the module's answers arrive at their times, with no real waiting. A reply carries
// no block number, so a late answer to a repeated request must never be taken for the
// next block's reply.
#include "model/ParameterCatalogue.h"
#include "support/Bytes.h"
#include "support/SessionProbe.h"

#include <QTest>
#include <map>
#include <set>

using namespace zuvori;
using zuvori::test::bytes;
using zuvori::test::SessionProbe;

namespace {

// A module whose every block holds something other than its neighbours and the design
// defaults, so that a value taken one place late shows.
QByteArray replyOf(int k) {
    switch (k) {
    case 1:
        return QByteArray("M\x0c") + "359888123456#\r";
    case 2:
        return QByteArray("M\x05") + "12345#\r";
    case 3:
        return QByteArray("M") + "320042#\r";
    case 4:
        return bytes({'M', 240, '#', '\r'});
    case 5:
        return bytes({'M', 0x15, 0xA8, '#', '\r'});
    case 6:
        return bytes({'M', 250, '#', '\r'});
    case 7:
        return bytes({'M', 10, '#', '\r'});
    case 8:
        return bytes({'M', 11, '#', '\r'});
    case 9:
        return bytes({'M', 12, '#', '\r'});
    case 10:
        return bytes({'M', 13, '#', '\r'});
    case 11:
        return bytes({'M', 14, '#', '\r'});
    case 12:
        return bytes({'M', 15, '#', '\r'});
    case 13:
        return QByteArray("M\x04") + "0888#\r";
    case 14:
        return QByteArray("M\x03") + "777#\r";
    case 15:
        return bytes({'M', 3, '#', '\r'});
    case 16:
        return QByteArray("M\x0c") + "internet.apn#\r";
    case 17:
        return QByteArray("M\x04") + "user#\r";
    case 18:
        return QByteArray("M\x06") + "secret#\r";
    case 19:
        return bytes({'M', 9, '#', '\r'});
    case 20:
        return bytes({'M', 0, '#', '\r'});
    case 21:
        return bytes({'M', 1, '#', '\r'});
    }
    return bytes({'M', 0, '#', '\r'}); // index 0 names no block
}

// Whether the window shows block k as the module above holds it.
bool showsModuleValue(const test::Screen& v, int k) {
    const auto text = [&](Field f) { return v.texts.at(f); };
    switch (k) {
    case 1:
        return text(Field::GSMnum) == "359888123456";
    case 2:
        return text(Field::GSMnum_text) == "12345";
    case 3:
        return text(Field::Sys) == "3" && text(Field::RF) == "2" && text(Field::Obj) == "0042";
    case 4:
        return text(Field::Test) == "240";
    case 5:
        return v.check9 == std::array<bool, 8>{true, false, true, false, true, false, false, false} &&
               v.check8 == std::array<bool, 8>{false, false, false, true, false, true, false, true};
    case 6:
        return text(Field::Rele) == "250";
    case 7:
        return text(Field::OPsense) == "10";
    case 8:
        return text(Field::CLsense) == "11";
    case 9:
        return text(Field::ALsense) == "12";
    case 10:
        return text(Field::RSsense) == "13";
    case 11:
        return text(Field::ACTRsense) == "14";
    case 12:
        return text(Field::ACsense) == "15";
    case 13:
        return text(Field::GSMnum_3) == "0888";
    case 14:
        return text(Field::GSMnum_4) == "777";
    case 15:
        return text(Field::SRV) == "3";
    case 16:
        return text(Field::APN) == "internet.apn";
    case 17:
        return text(Field::APNun) == "user";
    case 18:
        return text(Field::APNps) == "secret";
    case 19:
        return text(Field::RingTime) == "9";
    case 20:
        return v.options == std::array<bool, 2>{false, true};
    case 21:
        return v.check10 && !v.check10Shaded;
    }
    return false;
}

// The session with its timers run on a virtual clock, and a module that answers each
// read request for block k delayMs[k] after it, in one chunk.
struct TimedLink : SessionProbe {
    qint64 now = 0;
    std::map<SessionTimer, qint64> due;
    std::map<SessionTimer, int> intervalMs;    // as the session last started each
    std::multimap<qint64, QByteArray> answers; // by arrival; equal times keep their order
    std::map<int, int> delayMs;
    bool answersBeforeTimers = true; // which goes first when both fall due at once

    TimedLink() {
        enterProgramMode();
        onOutput = [this](const SessionOutput& out) { carryOut(out); };
    }

    void carryOut(const SessionOutput& out) {
        for (const TimerRequest& r : out.timers) {
            if (r.action == TimerAction::Stop)
                due.erase(r.timer);
            else if (r.action == TimerAction::Restart || !due.count(r.timer))
                due[r.timer] = now + (intervalMs[r.timer] = r.intervalMs);
        }
        for (const QByteArray& frame : out.frames)
            if (frame.size() == 2 && frame.at(0) == char(0xD2)) {
                const int k = frame.at(1) - 0x30;
                answers.emplace(now + (delayMs.count(k) ? delayMs.at(k) : 20), replyOf(k));
            }
    }

    // Runs whatever falls due next; false when nothing is left before `until`.
    bool step(qint64 until) {
        std::optional<std::pair<qint64, SessionTimer>> timer;
        for (const auto& [t, at] : due)
            if (t != SessionTimer::WritePace && (!timer || at < timer->first)) timer = {at, t};
        const bool answerNext =
            !answers.empty() && (!timer || answers.begin()->first < timer->first ||
                                 (answers.begin()->first == timer->first && answersBeforeTimers));
        const qint64 at = answerNext ? answers.begin()->first : timer ? timer->first : until + 1;
        if (at > until) return false;
        now = at;
        if (answerNext) {
            const QByteArray chunk = answers.begin()->second;
            answers.erase(answers.begin());
            receive(chunk);
        } else {
            due[timer->second] = now + intervalMs.at(timer->second); // a running timer ticks on
            tick(timer->second);
        }
        return true;
    }

    template <typename Event> QList<Event> seen() const {
        QList<Event> found;
        for (const SessionEvent& e : view.events)
            if (const auto* event = std::get_if<Event>(&e)) found << *event;
        return found;
    }
    bool ended() const {
        return !seen<event::ReadCompleted>().isEmpty() || !seen<event::ReadFailed>().isEmpty() ||
               !seen<event::CompareCompleted>().isEmpty();
    }
};

std::set<int> blocksOf(const QList<int>& list) {
    return {list.begin(), list.end()};
}

// Runs the read to its end and on until nothing is left on its way; then every block it
// showed shows the module's value, and it either read all 21 or failed naming a late
// block (and only a block later than the tool gives a module).
void runAndCheck(TimedLink& link, const QList<int>& lateBlocks, int delay) {
    while (!link.ended() && link.step(120000)) {
    }
    QVERIFY2(link.ended(), "the read neither ended nor failed");
    while (link.step(link.now + 15000)) {
    }
    QList<int> shown;
    for (const auto& read : link.seen<event::BlockRead>())
        shown << read.block;
    for (int k : shown)
        QVERIFY2(showsModuleValue(link.view, k),
                 qPrintable(QStringLiteral("block %1 shows another value").arg(k)));
    QCOMPARE(blocksOf(shown).size(), shown.size()); // each block shown once
    const auto failures = link.seen<event::ReadFailed>();
    if (failures.isEmpty()) {
        QCOMPARE(link.seen<event::ReadCompleted>().size(), 1);
        QCOMPARE(shown.size(), kBlockCount);
    } else {
        QCOMPARE(failures.size(), 1);
        QVERIFY(link.seen<event::ReadCompleted>().isEmpty());
        QVERIFY2(lateBlocks.contains(failures.first().block),
                 qPrintable(QString::number(failures.first().block)));
        QVERIFY(link.view.messages.first().contains(QStringLiteral("block %1").arg(failures.first().block)));
    }
    // Inside the time the tool's requests for one block give a module, it is read whole;
    // beyond it the read fails.
    if (delay < kModulePatienceMs) QVERIFY(failures.isEmpty());
    if (delay > kModulePatienceMs) QVERIFY(!failures.isEmpty());
}
} // namespace

class SessionLateRepliesTest : public QObject {
    Q_OBJECT
private slots:
    void noValueIsTakenForAnotherBlocks_data();
    void noValueIsTakenForAnotherBlocks();
    void readPressedAgainWhileAnswersAreLate_data();
    void readPressedAgainWhileAnswersAreLate();
    void answerThatNeverComesIsWaitedForAWhile();
    void readStartedWhileAnswersAreDueWaitsForThemAll();
    void writeEndedEarlyLeavesLateAnswersDue_data();
    void writeEndedEarlyLeavesLateAnswersDue();
    void answerDueInsideResetWindowIsDropped_data();
    void answerDueInsideResetWindowIsDropped();
};

void SessionLateRepliesTest::noValueIsTakenForAnotherBlocks_data() {
    QTest::addColumn<QList<int>>("lateBlocks");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("answersBeforeTimers");
    const QList<QList<int>> sets = {{13}, {1, 16}, {1, 13, 16}};
    for (const QList<int>& late : sets)
        for (int delay = 0; delay <= 4500; delay += 250)
            for (bool answersFirst : {true, false}) {
                QStringList names;
                for (int k : late)
                    names << QString::number(k);
                const QString row = QStringLiteral("blocks %1, %2 ms late, %3 first")
                                        .arg(names.join(','))
                                        .arg(delay)
                                        .arg(answersFirst ? "answer" : "timer");
                QTest::newRow(qPrintable(row)) << late << delay << answersFirst;
            }
}

// Every run ends with all 21 values as the module holds them, or with a failure naming
// a late block; no value is ever shown under another block, also not after the end.
void SessionLateRepliesTest::noValueIsTakenForAnotherBlocks() {
    QFETCH(QList<int>, lateBlocks);
    QFETCH(int, delay);
    QFETCH(bool, answersBeforeTimers);
    TimedLink link;
    link.answersBeforeTimers = answersBeforeTimers;
    for (int k : lateBlocks)
        link.delayMs[k] = delay;
    link.read();
    runAndCheck(link, lateBlocks, delay);
}

void SessionLateRepliesTest::readPressedAgainWhileAnswersAreLate_data() {
    QTest::addColumn<int>("delay");
    for (int delay = 0; delay <= 4500; delay += 250)
        QTest::newRow(qPrintable(QStringLiteral("%1 ms late").arg(delay))) << delay;
}

// "Read par." pressed again just after the request for a late block went: its answers
// (and those of the requests asked again) are all waited out before block 1 is asked
// for, however late, within what the tool gives a module.
void SessionLateRepliesTest::readPressedAgainWhileAnswersAreLate() {
    QFETCH(int, delay);
    TimedLink link;
    link.delayMs[3] = delay;
    link.read();
    while (link.session.readStep() != 3 && link.step(60000)) {
    }
    for (qint64 until = link.now + 1700; link.step(until);) { // asked for twice, perhaps
    }
    link.read();
    link.view.events.clear();
    link.view.messages.clear();
    runAndCheck(link, {3}, delay);
}

// Block 4 was asked three times and answered late; the answer to one request never
// comes (the module never took it). Waiting for it is bounded: then the read goes on,
// and block 5 is taken from its own reply.
void SessionLateRepliesTest::answerThatNeverComesIsWaitedForAWhile() {
    TimedLink link;
    link.read();
    link.tick(SessionTimer::ReadRequest);
    link.answerUpTo(4);
    for (int attempt = 1; attempt < kMaxUnanswered; ++attempt) {
        link.tick(SessionTimer::ReplyTimeout);
        link.tick(SessionTimer::ReadRequest);
    }
    link.view.sent.clear();
    link.receive(replyOf(4)); // the first request's answer
    QCOMPARE(link.view.texts.at(Field::Test), QString("240"));
    QVERIFY(link.view.sent.isEmpty()); // block 5 waits for two more
    link.tick(SessionTimer::ReplyTimeout);
    link.receive(replyOf(4)); // the second's
    QVERIFY(link.view.sent.isEmpty());
    for (int wait = 1; wait < kSettleWaits; ++wait) {
        link.tick(SessionTimer::ReplyTimeout);
        QVERIFY(link.view.sent.isEmpty());
    }
    link.tick(SessionTimer::ReplyTimeout); // the third's wait has passed
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x35})});
    link.receive(replyOf(5));
    QVERIFY(showsModuleValue(link.view, 5));
    QVERIFY(link.view.messages.isEmpty());
}

// A read that failed on block 2 after three requests leaves three answers due. "Read
// par." pressed again waits for all of them before asking for block 1.
void SessionLateRepliesTest::readStartedWhileAnswersAreDueWaitsForThemAll() {
    TimedLink link;
    link.read();
    link.tick(SessionTimer::ReadRequest);
    link.answerUpTo(2);
    for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
        link.tick(SessionTimer::ReplyTimeout);
        if (link.timer(SessionTimer::ReadRequest)) link.tick(SessionTimer::ReadRequest);
    }
    QCOMPARE(link.seen<event::ReadFailed>().size(), 1);
    link.read();
    link.view.sent.clear();
    for (int answer = 0; answer < kMaxUnanswered; ++answer) {
        QVERIFY(link.view.sent.isEmpty());
        link.tick(SessionTimer::ReplyTimeout); // each may take a while
        link.receive(replyOf(2));
    }
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x31})});
    link.receive(replyOf(1));
    QCOMPARE(link.view.texts.at(Field::GSMnum), QString("359888123456"));
}

void SessionLateRepliesTest::writeEndedEarlyLeavesLateAnswersDue_data() {
    QTest::addColumn<Field>("refused");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("text");
    QTest::newRow("block 1 refused") << Field::GSMnum << 1 << QStringLiteral("x");
    QTest::newRow("block 13 refused") << Field::GSMnum_3 << 13 << QStringLiteral("x");
    QTest::newRow("block 19 refused") << Field::RingTime << 19 << QStringLiteral("99");
}

// "Write par." replaces a read whose block 13 was asked for twice and not yet answered;
// one of the write's frames is refused as it is due, long before the write would have
// outlasted those answers. The read that follows waits for both (each as long as any
// answer is waited for) and drops them before it asks for block 1.
void SessionLateRepliesTest::writeEndedEarlyLeavesLateAnswersDue() {
    QFETCH(Field, refused);
    QFETCH(int, block);
    QFETCH(QString, text);
    TimedLink link;
    link.read();
    link.tick(SessionTimer::ReadRequest);
    link.answerUpTo(13);
    link.tick(SessionTimer::ReplyTimeout);
    link.tick(SessionTimer::ReadRequest); // block 13 asked for again
    // What the stopped read left empty is typed in.
    for (Field f : {Field::GSMnum_3, Field::GSMnum_4})
        link.view.texts[f] = QStringLiteral("777");
    link.view.texts[Field::RingTime] = QStringLiteral("5");
    link.write();
    QVERIFY2(link.session.writeStep() == 1, qPrintable(link.view.details.join('|')));
    for (int k = 1; k < block; ++k)
        link.tick(SessionTimer::WritePace);
    link.view.texts[refused] = text;
    link.tick(SessionTimer::WritePace);
    QCOMPARE(link.session.writeStep(), qint16(0));
    QCOMPARE(link.seen<event::WriteFailed>().size(), 1);

    link.read();
    link.view.sent.clear();
    link.receive(replyOf(13)); // the first request's answer
    QCOMPARE(link.view.texts.at(Field::GSMnum), QString());
    link.tick(SessionTimer::ReplyTimeout);
    QVERIFY(link.view.sent.isEmpty()); // the second's is still due
    link.receive(replyOf(13));
    QCOMPARE(link.view.texts.at(Field::GSMnum), QString());
    if (link.view.sent.isEmpty()) link.tick(SessionTimer::ReadRequest);
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x31})});
    link.receive(replyOf(1));
    QVERIFY(showsModuleValue(link.view, 1));
}

void SessionLateRepliesTest::answerDueInsideResetWindowIsDropped_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("program mode confirmed again") << true;
    QTest::newRow("no confirmation yet") << false;
}

// Block 13 was asked for and "Read par." pressed again before it answered; then the
// module announces a reset (and may confirm program mode again at once). Its answer
// comes inside the reset window: it is dropped there as anywhere, never taken for block
// 1's reply, and block 1 is asked for only then.
void SessionLateRepliesTest::answerDueInsideResetWindowIsDropped() {
    QFETCH(bool, confirmed);
    TimedLink link;
    link.read();
    link.tick(SessionTimer::ReadRequest);
    link.answerUpTo(13);
    link.read();
    link.receive(bytes({0xA4}));
    if (confirmed) link.receive(bytes({0xC2}));
    QVERIFY(link.session.resetSeen());
    link.view.sent.clear();
    link.view.events.clear();
    link.receive(replyOf(13));
    QCOMPARE(link.view.texts.at(Field::GSMnum), QString());
    QVERIFY(link.seen<event::BlockRead>().isEmpty());
    if (!confirmed) return; // without program mode the read cannot go on
    if (link.view.sent.isEmpty()) link.tick(SessionTimer::ReadRequest);
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x31})});
    link.receive(replyOf(1));
    QVERIFY(showsModuleValue(link.view, 1));
}

QTEST_GUILESS_MAIN(SessionLateRepliesTest)
#include "tst_session_late_replies.moc"
