// A read against a module that answers late, twice, spoilt or not at all: what is asked
// again, what is taken, and when the read gives up.
#include "model/ParameterCatalogue.h"

#include "support/ProgramModeSession.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::reply;
using Session = zuvori::test::ProgramModeSession;

Q_DECLARE_METATYPE(zuvori::Field)

class ReadFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void everyRequestStartsTheReplyTimeout();
    void unansweredRequestIsAskedAgainThenTheReadStops();
    void lateReplyIsStillTaken();
    void answerToARepeatedRequestIsNotTakenForTheNextBlock();
    void spoiltRepliesAreAskedAgainThenTheReadStops_data();
    void spoiltRepliesAreAskedAgainThenTheReadStops();
    void spoiltAnswerIsStillAnAnswer();
    void twoAnswersInOneBurstGiveTheFirst_data();
    void twoAnswersInOneBurstGiveTheFirst();
    void lateLastReplyLeavesNoReAsk();
    void readPressedAgainWaitsForTheLateAnswer();
    void readPressedWhileAReAskIsPendingCancelsIt();
    void answerAfterActiveIsNoDeviceError();
};

void ReadFaultsTest::everyRequestStartsTheReplyTimeout() {
    Session s;
    s.startRead();
    QCOMPARE(s.view.timerRestarts[SessionTimer::ReplyTimeout], 1);
    s.receive(reply("\x03"
                    "359"));
    QCOMPARE(s.session.readStep(), qint16(2));
    QCOMPARE(s.view.timerRestarts[SessionTimer::ReplyTimeout], 2);
    // A malformed reply is asked again on the next read request tick; the time-out waits for it.
    s.receive(reply("\x05"
                    "35"));
    QVERIFY(!s.timer(SessionTimer::ReplyTimeout));
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    s.tick(SessionTimer::ReadRequest);
    QVERIFY(s.timer(SessionTimer::ReplyTimeout));
    QCOMPARE(s.view.timerRestarts[SessionTimer::ReplyTimeout], 3);
}

void ReadFaultsTest::unansweredRequestIsAskedAgainThenTheReadStops() {
    Session s;
    s.startRead();
    for (int k = 1; k <= 4; ++k)
        s.receive(reply(s.session.readStep() == 3   ? QByteArray("110001")
                        : s.session.readStep() == 4 ? QByteArray("\x02")
                                                    : QByteArray("\x03"
                                                                 "359")));
    QCOMPARE(s.session.readStep(), qint16(5));
    s.view.sent.clear();
    for (int attempt = 1; attempt < kMaxUnanswered; ++attempt) {
        s.tick(SessionTimer::ReplyTimeout);
        QVERIFY(s.timer(SessionTimer::ReadRequest));
        s.tick(SessionTimer::ReadRequest);
        QCOMPARE(s.view.sent.size(), attempt);
        QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x35"));
    }
    QVERIFY(s.view.messages.isEmpty());
    s.tick(SessionTimer::ReplyTimeout);
    QCOMPARE(s.view.status, QString(" Read ERROR !"));
    QCOMPARE(s.view.progress, 0);
    QCOMPARE(s.session.readStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY(s.view.messages.first().startsWith("The module did not answer block 5."));
    QVERIFY(s.view.messages.first().contains("program mode"));
    // The answers to its requests may still come: they are waited out for a while,
    // and that wait ending sends nothing and says nothing more.
    QVERIFY(s.timer(SessionTimer::ReplyTimeout));
    for (int wait = 0; wait < kSettleWaits; ++wait)
        s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(!s.timer(SessionTimer::ReplyTimeout));
    QCOMPARE(s.view.messages.size(), 1);
    QCOMPARE(s.view.sent.size(), kMaxUnanswered - 1);
    // A time-out left over from the stopped read changes nothing.
    s.tick(SessionTimer::ReplyTimeout);
    QCOMPARE(s.view.messages.size(), 1);
    QCOMPARE(s.view.sent.size(), kMaxUnanswered - 1);
}

void ReadFaultsTest::lateReplyIsStillTaken() {
    Session s;
    s.startRead();
    s.receive("R\x03"
              "35"); // the reply has begun...
    s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    s.receive("9#\r"); // ...and ends before the re-ask went out
    QCOMPARE(s.view.texts.at(Field::GSMnum), QString("359"));
    QCOMPARE(s.session.readStep(), qint16(2));
    // No second request for block 2 follows from the pending re-ask.
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QCOMPARE(s.view.sent, (QList<QByteArray>{"\xD2\x31", "\xD2\x32"}));
    QCOMPARE(s.session.unansweredRequests(), 0);
}

// Block 1's request timed out and went again; then both answers come. The second must
// not pass for block 2's reply, which carries no block number of its own.
void ReadFaultsTest::answerToARepeatedRequestIsNotTakenForTheNextBlock() {
    Session s;
    s.startRead();
    s.tick(SessionTimer::ReplyTimeout);
    s.tick(SessionTimer::ReadRequest); // the repeated request for block 1
    QCOMPARE(s.view.sent, (QList<QByteArray>{"\xD2\x31", "\xD2\x31"}));
    s.receive(reply("\x03"
                    "359")); // the late answer to the first
    QCOMPARE(s.view.texts.at(Field::GSMnum), QString("359"));
    QCOMPARE(s.session.readStep(), qint16(2));
    QCOMPARE(s.view.sent.size(), 2);    // block 2 waits for the second answer
    s.tick(SessionTimer::ReplyTimeout); // a slow module: it may take one more time-out
    QCOMPARE(s.view.sent.size(), 2);
    s.receive(reply("\x03"
                    "359")); // the answer to the repeated request
    QCOMPARE(s.view.texts.at(Field::GSMnum_text), QString());
    QCOMPARE(s.session.readStep(), qint16(2));
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x32")); // asked as soon as it came
    s.receive(reply("\x04"
                    "0888"));
    QCOMPARE(s.view.texts.at(Field::GSMnum_text), QString("0888"));
    QCOMPARE(s.session.readStep(), qint16(3));
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x33"));
    QVERIFY(s.view.messages.isEmpty());
}

void ReadFaultsTest::spoiltRepliesAreAskedAgainThenTheReadStops_data() {
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("box");
    QTest::newRow("read") << false << " Read ERROR !"
                          << "The module's replies to block 1 came spoilt 5 times";
    QTest::newRow("read-back")
        << true << " Write ERROR !"
        << "The write could not be verified: The module's replies to block 1 came spoilt";
}

// A module or line that spoils every reply to a block is asked a few times, not for ever.
void ReadFaultsTest::spoiltRepliesAreAskedAgainThenTheReadStops() {
    QFETCH(bool, readBack);
    QFETCH(QString, caption);
    QFETCH(QString, box);
    Session s;
    if (readBack) {
        s.writeFrames();
        s.receive("!");
    } else {
        s.read();
    }
    s.tick(SessionTimer::ReadRequest);
    s.view.sent.clear();
    for (int attempt = 1; attempt < kMaxSpoilt; ++attempt) {
        s.receive(reply("\x05"
                        "35")); // one character short
        QVERIFY(s.timer(SessionTimer::ReadRequest));
        s.tick(SessionTimer::ReadRequest);
        QCOMPARE(s.view.sent.size(), attempt);
    }
    QVERIFY(s.view.messages.isEmpty());
    s.receive(reply("\x05"
                    "35"));
    QCOMPARE(s.view.status, caption);
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY2(s.view.messages.first().startsWith(box), qPrintable(s.view.messages.first()));
    QCOMPARE(s.session.readStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QVERIFY(!s.timer(SessionTimer::ReplyTimeout));
    QVERIFY(s.button(Button::Read));
}

// Time-outs count only requests nobody answered: a spoilt answer in between means the
// module is there.
void ReadFaultsTest::spoiltAnswerIsStillAnAnswer() {
    Session s;
    s.startRead();
    for (int attempt = 1; attempt < kMaxUnanswered; ++attempt) {
        s.tick(SessionTimer::ReplyTimeout);
        s.tick(SessionTimer::ReadRequest);
    }
    s.receive(reply("\x05"
                    "35")); // spoilt
    s.tick(SessionTimer::ReadRequest);
    s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(s.view.messages.isEmpty());
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    QCOMPARE(s.session.readStep(), qint16(1));
}

void ReadFaultsTest::twoAnswersInOneBurstGiveTheFirst_data() {
    QTest::addColumn<bool>("readBack");
    QTest::newRow("read") << false;
    QTest::newRow("read-back") << true;
}

// A request asked again, and both answers come in one burst that the port cuts inside
// the second: the text is the first answer's, not bytes counted back from the end.
void ReadFaultsTest::twoAnswersInOneBurstGiveTheFirst() {
    QFETCH(bool, readBack);
    Session s;
    s.view.texts[Field::APN] = "internet";
    if (readBack) {
        s.writeFrames();
        s.receive("!");
        s.tick(SessionTimer::ReadRequest);
        for (int index = 1; index < 16; ++index)
            s.receive(reply(s.payloadSent(index)));
    } else {
        s.startRead();
        s.answerUpTo(16);
    }
    s.receive(reply("\x08"
                    "internet") +
              "R\x08"
              "inter");
    QCOMPARE(s.session.readStep(), qint16(17));
    QCOMPARE(s.view.texts.at(Field::APN), QString("internet"));
    if (readBack) {
        for (int index = 17; index <= kBlockCount; ++index)
            s.receive(reply(s.payloadSent(index)));
        QCOMPARE(s.view.status, QString(" Write verified "));
    }
}

// Block 21's answer comes after its time-out but before the re-ask: the re-ask goes.
void ReadFaultsTest::lateLastReplyLeavesNoReAsk() {
    Session s;
    s.startRead();
    s.answerUpTo(21);
    s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    s.receive(reply("\x01"));
    QCOMPARE(s.session.readStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
}

// "Read par." pressed again while block 2's request is out: block 2's answer, when it
// comes, must not be taken for block 1's.
void ReadFaultsTest::readPressedAgainWaitsForTheLateAnswer() {
    Session s;
    s.startRead();
    s.receive(reply("\x03"
                    "359"));
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x32"));
    s.read();
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QVERIFY(s.timer(SessionTimer::ReplyTimeout));
    s.receive(reply("\x0a"
                    "0888123456")); // block 2's late answer
    QCOMPARE(s.view.texts.at(Field::GSMnum), QString());
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x31"));
    s.receive(reply("\x03"
                    "359"));
    QCOMPARE(s.view.texts.at(Field::GSMnum), QString("359"));
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x32"));
    QVERIFY(s.view.messages.isEmpty());
}

// A re-ask is pending when "Read par." is pressed: it must not go out while the new
// read waits out the stray answer, or block 1's real reply would be dropped.
void ReadFaultsTest::readPressedWhileAReAskIsPendingCancelsIt() {
    Session s;
    s.startRead();
    s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    s.read();
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QVERIFY(s.timer(SessionTimer::ReplyTimeout));
    const qsizetype sentBefore = s.view.sent.size();
    for (int wait = 0; wait < kSettleWaits; ++wait) // no stray answer comes
        s.tick(SessionTimer::ReplyTimeout);
    QCOMPARE(s.view.sent.size(), sentBefore + 1);
    QCOMPARE(s.view.sent.last(), QByteArray("\xD2\x31"));
    s.receive(reply("\x03"
                    "359"));
    QCOMPARE(s.view.texts.at(Field::GSMnum), QString("359"));
    QCOMPARE(s.session.readStep(), qint16(2));
}

// "Active" stops a read whose request is out; the answer that still comes is no sign
// of a module out of order.
void ReadFaultsTest::answerAfterActiveIsNoDeviceError() {
    Session s;
    s.startRead();
    s.active();
    QCOMPARE(s.view.status, QString(" Active mode "));
    s.receive(reply("\x03"
                    "359"));
    QCOMPARE(s.view.status, QString(" Active mode "));
    s.tick(SessionTimer::ReplyTimeout);
    QCOMPARE(s.view.sent.size(), 2); // the read request and "Active", nothing more
    // Bytes from a module in active mode after that are what they always were.
    s.receive("x");
    QCOMPARE(s.view.status, QString(" Device ERROR !"));
}

QTEST_GUILESS_MAIN(ReadFaultsTest)
#include "tst_read_faults.moc"
