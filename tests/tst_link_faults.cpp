#include "model/ParameterCatalogue.h"

#include "support/SessionProbe.h"

#include <QTest>
#include <functional>
#include <utility>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::SessionProbe;

Q_DECLARE_METATYPE(zuvori::Field)

namespace {
QByteArray reply(const QByteArray& value) {
    return "R" + value + "#\r";
}

// A window in program mode with the whole link machinery, driven as the timers and the
// module would drive it.
struct Session : SessionProbe {
    Session() { enterProgramMode(); }

    // The module's last acknowledgement, then its replies to the read-back; `alter`
    // may change what the module holds for a block.
    void readBack(const std::function<QByteArray(int, QByteArray)>& alter = {}) {
        receive("!");
        answerReadBack(alter);
    }
    void answerReadBack(const std::function<QByteArray(int, QByteArray)>& alter = {}) {
        tick(SessionTimer::ReadRequest); // the read request tick asks for block 1
        for (int index = 1; index <= kBlockCount; ++index) {
            const QByteArray held = alter ? alter(index, payloadSent(index)) : payloadSent(index);
            receive(reply(held));
        }
    }
    void startRead() {
        read();
        tick(SessionTimer::ReadRequest);
    }
};
} // namespace

class LinkFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void writeCountsOnlyOnceReadBackMatches();
    void readBackThatDiffers_data();
    void readBackThatDiffers();
    void shortLastReplyOfAReadBackIsAskedAgain();
    void everyRequestStartsTheReplyTimeout();
    void unansweredRequestIsAskedAgainThenTheReadStops();
    void lateReplyIsStillTaken();
    void answerToARepeatedRequestIsNotTakenForTheNextBlock();
    void unansweredReadBackFailsTheWrite();
    void spoiltRepliesAreAskedAgainThenTheReadStops_data();
    void spoiltRepliesAreAskedAgainThenTheReadStops();
    void leftoverByteHidesNoAcknowledgement_data();
    void leftoverByteHidesNoAcknowledgement();
    void missingLastAcknowledgementFailsTheWrite();
    void lostLine_data();
    void lostLine();
    void closedPortStopsAtOnce_data();
    void closedPortStopsAtOnce();
    void readAndActiveWaitForTheWrite();
    void readPressedAgainWaitsForTheLateAnswer();
    void activeOnAClosedPortSaysItWasNotSent();
    void answerAfterActiveIsNoDeviceError();
    void cutOffReadBackKeepsWhatWasTyped();
    void failedVerificationKeepsWhatWasTyped();
    void twoAnswersInOneBurstGiveTheFirst_data();
    void twoAnswersInOneBurstGiveTheFirst();
    void lateLastReplyLeavesNoReAsk();
    void readPressedWhileAReAskIsPendingCancelsIt();
    void readFailingUnderARefusalBoxKeepsItsCaption();
    void verifiedBoxesShowWhatTheModuleHolds_data();
    void verifiedBoxesShowWhatTheModuleHolds();
    void verifiedWriteClearsTheUnreadShading();
    void lateAcknowledgementsDoNotSpoilTheReadBack();
    void spoiltAnswerIsStillAnAnswer();
    void resetDuringAWriteKeepsTheControlsLocked();
    void resetAfterProgramModeNeedsANewConfirmation();
    void refusedRestartEndsTheRunningWrite();
    void writeEndingUnderTheBoxKeepsItsCaption();
    void unsendableValue_data();
    void unsendableValue();
    void valueMadeUnsendableDuringTheWrite_data();
    void valueMadeUnsendableDuringTheWrite();
    void valuesEqualToTheResetNoticeAreWrittenAndVerified_data();
    void valuesEqualToTheResetNoticeAreWrittenAndVerified();
};

void LinkFaultsTest::writeCountsOnlyOnceReadBackMatches() {
    Session s;
    s.view.texts[Field::APNps] = "Secret!1"; // a "!" in the read-back is data
    s.writeFrames();
    s.readBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(s.view.messages.isEmpty());
    QCOMPARE(s.session.readStep(), qint16(0));
    QCOMPARE(s.view.texts.at(Field::APNps), QString("Secret!1"));
    QVERIFY(s.session.readKind() != ReadKind::ReadBack);
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
    for (const auto& [field, alarm] : s.view.labelAlarm)
        QVERIFY2(!alarm, parameter(field).name);
}

void LinkFaultsTest::readBackThatDiffers_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("held"); // what the module holds for the block; empty: malformed reply
    QTest::addColumn<QList<Field>>("redLabels");
    QTest::addColumn<QString>("line"); // the line of the box's detail naming the difference
    QTest::newRow("phone number") << 1
                                  << QByteArray("\x03"
                                                "358")
                                  << QList<Field>{Field::GSMnum}
                                  << "GSM_1: sent \"359\", the module holds \"358\"";
    QTest::newRow("object number only") << 3 << QByteArray("110002") << QList<Field>{Field::Obj}
                                        << "Obj: sent \"0001\", the module holds \"0002\"";
    QTest::newRow("station and format") << 3 << QByteArray("220001") << QList<Field>{Field::Sys, Field::RF}
                                        << "RF: sent \"1\", the module holds \"2\"";
    QTest::newRow("a byte value") << 6 << QByteArray("\xF0") << QList<Field>{Field::Rele}
                                  << "Output: sent \"0\", the module holds \"240\"";
    QTest::newRow("flags") << 5 << QByteArray("\xC0\x03") << QList<Field>{}
                           << "SMS-OC: sent \"off\", the module holds \"on\"";
    QTest::newRow("password stays hidden")
        << 18
        << QByteArray("\x03"
                      "Zq7")
        << QList<Field>{Field::APNps} << "Pass: sent \"(hidden)\", the module holds \"(hidden)\"";
    QTest::newRow("last block") << 21 << QByteArray("\x01") << QList<Field>{}
                                << "SMS-OUTPUT REVERSE: sent \"off\", the module holds \"on\"";
}

// The module was reset mid-write, lost a frame or refused a value: the read-back says so.
void LinkFaultsTest::readBackThatDiffers() {
    QFETCH(int, index);
    QFETCH(QByteArray, held);
    QFETCH(QList<Field>, redLabels);
    QFETCH(QString, line);
    Session s;
    s.view.texts[Field::APNps] = "Xw9";
    s.writeFrames();
    s.readBack([&](int k, QByteArray sent) { return k == index ? held : sent; });
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.messages, QStringList{"The module does not hold what was written."});
    const QStringList lines = s.view.details.first().split('\n');
    QVERIFY2(lines.contains(line), qPrintable(s.view.details.first()));
    QCOMPARE(lines.size(), index == 3 && redLabels.size() == 2 ? 2 : 1);
    QVERIFY(!s.view.details.first().contains("Zq7"));
    QVERIFY(!s.view.details.first().contains("Xw9"));
    for (const Parameter& p : parameters())
        QCOMPARE(s.view.labelAlarm.at(p.field), redLabels.contains(p.field));
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
}

// A plain read ends on a short last reply; a read-back asks for it again instead of
// failing a write the module took over one spoilt reply.
void LinkFaultsTest::shortLastReplyOfAReadBackIsAskedAgain() {
    Session s;
    s.writeFrames();
    s.readBack([](int k, QByteArray sent) { return k == 21 ? QByteArray() : sent; });
    QCOMPARE(s.session.readStep(), qint16(21));
    QVERIFY(s.session.readKind() == ReadKind::ReadBack);
    QVERIFY(s.view.messages.isEmpty());
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    const QByteArray held = s.payloadSent(21);
    s.view.sent.clear();
    s.tick(SessionTimer::ReadRequest);
    QCOMPARE(s.view.sent, QList<QByteArray>{QByteArray("\xD2\x45")});
    s.receive(reply(held));
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(s.view.messages.isEmpty());
}

void LinkFaultsTest::everyRequestStartsTheReplyTimeout() {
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

void LinkFaultsTest::unansweredRequestIsAskedAgainThenTheReadStops() {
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

void LinkFaultsTest::lateReplyIsStillTaken() {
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
void LinkFaultsTest::answerToARepeatedRequestIsNotTakenForTheNextBlock() {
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

void LinkFaultsTest::unansweredReadBackFailsTheWrite() {
    Session s;
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
        s.tick(SessionTimer::ReplyTimeout);
        if (s.timer(SessionTimer::ReadRequest)) s.tick(SessionTimer::ReadRequest);
    }
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY(s.view.messages.first().startsWith("The write could not be verified"));
    QVERIFY(s.view.messages.first().contains("block 1"));
    QVERIFY(s.button(Button::Read));
}

void LinkFaultsTest::spoiltRepliesAreAskedAgainThenTheReadStops_data() {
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
void LinkFaultsTest::spoiltRepliesAreAskedAgainThenTheReadStops() {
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

void LinkFaultsTest::leftoverByteHidesNoAcknowledgement_data() {
    QTest::addColumn<bool>("lineLostMidReply");
    QTest::newRow("read ended by time-outs") << false;
    QTest::newRow("line lost mid-reply") << true;
}

// A read ends with part of a reply in the buffer; the write that follows must still see
// the module's acknowledgement, not take it for the reply's count byte.
void LinkFaultsTest::leftoverByteHidesNoAcknowledgement() {
    QFETCH(bool, lineLostMidReply);
    Session s;
    const auto typed = s.view.texts; // a read empties the boxes; the operator types again
    s.startRead();
    s.receive("R"); // the rest of the reply never comes
    if (lineLostMidReply) {
        s.lineInterrupted();
    } else {
        for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
            s.tick(SessionTimer::ReplyTimeout);
            if (s.timer(SessionTimer::ReadRequest)) s.tick(SessionTimer::ReadRequest);
        }
    }
    QCOMPARE(s.view.status, QString(" Read ERROR !"));
    s.view.messages.clear();
    s.view.texts = typed;
    s.writeFrames();
    s.readBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(s.view.messages.isEmpty());
}

void LinkFaultsTest::missingLastAcknowledgementFailsTheWrite() {
    Session s;
    s.writeFrames();
    QCOMPARE(s.session.writeStep(), qint16(22));
    QCOMPARE(s.view.timerRestarts[SessionTimer::AckTimeout], 1);
    s.tick(SessionTimer::WritePace); // the bar stays full while it waits
    s.tick(SessionTimer::AckTimeout);
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.progress, 0);
    QCOMPARE(s.session.writeStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::WritePace));
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY(s.view.messages.first().startsWith("The module did not confirm the write."));
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
    // An acknowledgement after the time-out starts no read-back.
    s.receive("!");
    QCOMPARE(s.session.readStep(), qint16(0));
}

void LinkFaultsTest::lostLine_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("box");
    QTest::newRow("writing block 9") << "write"
                                     << " Write ERROR !" << true;
    QTest::newRow("awaiting the last acknowledgement") << "ack"
                                                       << " Write ERROR !" << true;
    QTest::newRow("reading back") << "readback"
                                  << " Write ERROR !" << true;
    QTest::newRow("reading") << "read"
                             << " Read ERROR !" << false;
    QTest::newRow("idle in program mode") << "idle"
                                          << " Program mode " << false;
}

void LinkFaultsTest::lostLine() {
    QFETCH(QString, stage);
    QFETCH(QString, caption);
    QFETCH(bool, box);
    Session s;
    if (stage == "write") {
        s.write();
        for (int i = 0; i < 8; ++i)
            s.tick(SessionTimer::WritePace);
    } else if (stage == "ack" || stage == "readback") {
        s.writeFrames();
        if (stage == "readback") {
            s.receive("!");
            s.tick(SessionTimer::ReadRequest);
        }
    } else if (stage == "read") {
        s.startRead();
        s.receive(reply("\x03"
                        "359"));
    }
    const int sentBefore = s.view.sent.size();
    s.lineInterrupted();
    QCOMPARE(s.view.status, caption);
    QCOMPARE(s.view.progress, 0);
    QCOMPARE(s.session.writeStep(), qint16(0));
    QCOMPARE(s.session.readStep(), qint16(0));
    for (SessionTimer t : {SessionTimer::ReadRequest, SessionTimer::WritePace, SessionTimer::ReplyTimeout,
                           SessionTimer::AckTimeout})
        QVERIFY(!s.timer(t));
    QCOMPARE(s.view.messages.size(), box ? 1 : 0);
    if (box) QVERIFY(s.view.messages.first().contains("partly written configuration"));
    // Nothing more goes out and the bar does not run on.
    s.tick(SessionTimer::WritePace);
    QCOMPARE(s.view.sent.size(), sentBefore);
    QCOMPARE(s.view.progress, 0);
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
}

void LinkFaultsTest::closedPortStopsAtOnce_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("box");
    QTest::newRow("Write par.") << true << "partly written configuration";
    QTest::newRow("Read par.") << false << "the COM port is closed";
}

void LinkFaultsTest::closedPortStopsAtOnce() {
    QFETCH(bool, write);
    QFETCH(QString, box);
    Session s;
    s.portLost();
    if (write) {
        s.write();
        s.tick(SessionTimer::WritePace);
        s.tick(SessionTimer::WritePace);
    } else {
        s.startRead();
    }
    QCOMPARE(s.view.status, QString(write ? " Write ERROR !" : " Read ERROR !"));
    QVERIFY(!s.view.progressHistory.contains(21));
    QCOMPARE(s.view.progress, 0);
    QVERIFY(!s.timer(SessionTimer::WritePace));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QVERIFY(!s.timer(SessionTimer::ReplyTimeout));
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY2(s.view.messages.first().contains(box), qPrintable(s.view.messages.first()));
}

// "Read par." or "Active" in the middle of a write would leave the module with part of
// the new configuration; "Write par." restarts it from block 1, which does not.
void LinkFaultsTest::readAndActiveWaitForTheWrite() {
    Session s;
    QVERIFY(s.button(Button::Read));
    s.write();
    for (int i = 0; i < 5; ++i)
        s.tick(SessionTimer::WritePace);
    QVERIFY(!s.button(Button::Read));
    QVERIFY(!s.button(Button::Active));
    QVERIFY(!s.button(Button::Clear)); // it would empty what is still to be sent
    QVERIFY(s.button(Button::Write));
    for (int i = 5; i < kBlockCount; ++i)
        s.tick(SessionTimer::WritePace);
    s.receive("!");
    QCOMPARE(s.session.readStep(), qint16(1)); // the read-back is part of the write
    QVERIFY(!s.button(Button::Read));
    QVERIFY(!s.button(Button::Active));
    QVERIFY(!s.button(Button::Clear));
    s.answerReadBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
    QVERIFY(s.button(Button::Clear));
}

// "Read par." pressed again while block 2's request is out: block 2's answer, when it
// comes, must not be taken for block 1's.
void LinkFaultsTest::readPressedAgainWaitsForTheLateAnswer() {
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

// "Active" that cannot reach the module does not claim the module went active.
void LinkFaultsTest::activeOnAClosedPortSaysItWasNotSent() {
    Session s;
    s.portLost();
    s.active();
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY(s.view.messages.first().startsWith("\"Active\" could not be sent"));
    QVERIFY(!s.view.statusHistory.contains(" Active mode "));
    QVERIFY(s.session.programMode());
    QVERIFY(s.button(Button::Active));
}

// "Active" stops a read whose request is out; the answer that still comes is no sign
// of a module out of order.
void LinkFaultsTest::answerAfterActiveIsNoDeviceError() {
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

// The module kept its old password and test period. After the failed verification the
// boxes still hold what the operator typed, so "Write par." sends that again, not the
// module's old values (which the box could not show: the password is hidden).
void LinkFaultsTest::failedVerificationKeepsWhatWasTyped() {
    Session s;
    s.view.texts[Field::APNps] = "NewPass1";
    s.view.texts[Field::Test] = "5";
    s.writeFrames();
    s.readBack([](int k, QByteArray sent) {
        return k == 18 ? QByteArray("\x07OldPass") : k == 4 ? QByteArray("\x03") : sent;
    });
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.texts.at(Field::APNps), QString("NewPass1"));
    QCOMPARE(s.view.texts.at(Field::Test), QString("5"));
    s.view.sent.clear();
    s.writeFrames();
    QCOMPARE(s.payloadSent(18), QByteArray("\x08NewPass1"));
    QCOMPARE(s.payloadSent(4), QByteArray("\x05"));
}

void LinkFaultsTest::twoAnswersInOneBurstGiveTheFirst_data() {
    QTest::addColumn<bool>("readBack");
    QTest::newRow("read") << false;
    QTest::newRow("read-back") << true;
}

// A request asked again, and both answers come in one burst that the port cuts inside
// the second: the text is the first answer's, not bytes counted back from the end.
void LinkFaultsTest::twoAnswersInOneBurstGiveTheFirst() {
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
void LinkFaultsTest::lateLastReplyLeavesNoReAsk() {
    Session s;
    s.startRead();
    s.answerUpTo(21);
    s.tick(SessionTimer::ReplyTimeout);
    QVERIFY(s.timer(SessionTimer::ReadRequest));
    s.receive(reply("\x01"));
    QCOMPARE(s.session.readStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
}

// A re-ask is pending when "Read par." is pressed: it must not go out while the new
// read waits out the stray answer, or block 1's real reply would be dropped.
void LinkFaultsTest::readPressedWhileAReAskIsPendingCancelsIt() {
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

// "Write par." is refused while a read runs: the read goes on, and when it fails its
// caption is not painted over by the refusal's " Program mode ".
void LinkFaultsTest::readFailingUnderARefusalBoxKeepsItsCaption() {
    Session s;
    s.startRead();
    s.write(); // the read emptied the boxes: refused
    QCOMPARE(s.view.messages, QStringList{"Error parameters!!!"});
    QCOMPARE(s.view.status, QString(" Program mode "));
    for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
        s.tick(SessionTimer::ReplyTimeout);
        if (s.timer(SessionTimer::ReadRequest)) s.tick(SessionTimer::ReadRequest);
    }
    QCOMPARE(s.view.status, QString(" Read ERROR !"));
    QCOMPARE(s.view.sent, QList<QByteArray>(kMaxUnanswered, QByteArray("\xD2\x31")));
}

void LinkFaultsTest::verifiedBoxesShowWhatTheModuleHolds_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("editedAfterItsFrame"); // empty: not edited
    QTest::addColumn<QString>("shown");
    QTest::newRow("a half rounded to even") << Field::Test << "2.5"
                                            << ""
                                            << "2";
    QTest::newRow("an exponent") << Field::ALsense << "1e2"
                                 << ""
                                 << "100";
    QTest::newRow("a phone number edited too late") << Field::GSMnum << "359111"
                                                    << "359222"
                                                    << "359222";
}

// After " Write verified " the boxes show what the module holds, not how a number was
// written; what was typed after the block had gone out stays the operator's.
void LinkFaultsTest::verifiedBoxesShowWhatTheModuleHolds() {
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, editedAfterItsFrame);
    QFETCH(QString, shown);
    Session s;
    s.view.texts[field] = typed;
    s.write();
    for (int i = 0; i < kBlockCount; ++i) {
        s.tick(SessionTimer::WritePace);
        if (i == 13 && !editedAfterItsFrame.isEmpty()) s.view.texts[field] = editedAfterItsFrame;
    }
    s.readBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QCOMPARE(s.view.texts.at(field), shown);
}

void LinkFaultsTest::verifiedWriteClearsTheUnreadShading() {
    Session s;
    s.view.check10Shaded = true; // a read before could not read the last block
    s.writeFrames();
    s.readBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(!s.view.check10Shaded);
}

// A slow module: the write ended on an acknowledgement of an earlier frame, and the
// last one arrives in front of the first read-back reply.
void LinkFaultsTest::lateAcknowledgementsDoNotSpoilTheReadBack() {
    Session s;
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    s.receive("!" + reply(s.payloadSent(1)));
    QCOMPARE(s.session.readStep(), qint16(2));
    QCOMPARE(s.session.spoiltReplies(), 0);
}

// Time-outs count only requests nobody answered: a spoilt answer in between means the
// module is there.
void LinkFaultsTest::spoiltAnswerIsStillAnAnswer() {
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

// A read-back cut off by a lost line leaves the boxes as typed, so the write can be
// repeated as the box advises.
void LinkFaultsTest::cutOffReadBackKeepsWhatWasTyped() {
    Session s;
    s.view.texts[Field::ALsense] = "77";
    s.view.texts[Field::GSMnum_3] = "0888123456";
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    for (int index = 1; index <= 4; ++index)
        s.receive(reply(s.payloadSent(index)));
    s.lineInterrupted();
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.texts.at(Field::ALsense), QString("77"));
    QCOMPARE(s.view.texts.at(Field::GSMnum_3), QString("0888123456"));
}

void LinkFaultsTest::resetDuringAWriteKeepsTheControlsLocked() {
    Session s;
    s.write();
    s.tick(SessionTimer::WritePace);
    s.receive(QByteArray(1, char(0xA4))); // the module was reset
    QVERIFY(!s.view.screen.programModeHeld());
    s.lineInterrupted();
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QVERIFY(!s.button(Button::Read));
    QVERIFY(!s.button(Button::Active));
    QVERIFY(s.button(Button::Program));
}

// "Write par." again with a wrong field while frames are still going out: the running
// write stops part-way and says so, instead of hanging with its buttons held back.
// The module was in program mode and is reset: it has left program mode, so a window
// that closes unanswered says so and takes "Program" away, as after any other notice.
void LinkFaultsTest::resetAfterProgramModeNeedsANewConfirmation() {
    Session s;
    QCOMPARE(s.view.status, QString(" Program mode "));
    s.receive(QByteArray(1, char(0xA4)));
    QCOMPARE(s.view.status, QString(" RESET "));
    s.tick(SessionTimer::ResetWindow);
    QCOMPARE(s.view.status, QString(" Reset the module "));
    QVERIFY(!s.button(Button::Program));
    QVERIFY(!s.button(Button::Read));
    // Confirmed again inside the next window, all is as before.
    s.receive(QByteArray(1, char(0xA4)));
    s.receive(QByteArray(1, char(0xC2)));
    s.tick(SessionTimer::ResetWindow);
    QCOMPARE(s.view.status, QString(" Program mode "));
    QVERIFY(s.button(Button::Read));
}

void LinkFaultsTest::refusedRestartEndsTheRunningWrite() {
    Session s;
    s.write();
    for (int i = 0; i < 5; ++i)
        s.tick(SessionTimer::WritePace);
    s.view.texts[Field::Test] = "999";
    s.write();
    QCOMPARE(s.view.messages, QStringList{"Error parameters!!!"});
    QCOMPARE(s.session.writeStep(), qint16(0));
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.progress, 0);
    QVERIFY(!s.timer(SessionTimer::WritePace));
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
    // A tick already queued while the box is open sends and reports nothing more.
    s.tick(SessionTimer::WritePace);
    QCOMPARE(s.view.sent.size(), 5);
    QCOMPARE(s.view.messages.size(), 1);
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
}

// The box of a refused "Write par." stays open while the running write goes on and ends
// by itself; closing the box must not paint " Program mode " over how it ended.
void LinkFaultsTest::writeEndingUnderTheBoxKeepsItsCaption() {
    Session s;
    s.write();
    for (int i = 0; i < 5; ++i)
        s.tick(SessionTimer::WritePace);
    s.view.texts[Field::RingTime] = "1"; // below its range: refused now, and at block 19
    s.holdRefusalsOpen = true;
    s.write();
    QCOMPARE(s.view.messages, QStringList{"Error parameters!!!"});
    QVERIFY(s.timer(SessionTimer::WritePace)); // the write goes on under the box
    while (s.session.writeStep() >= 1 && s.session.writeStep() <= kBlockCount)
        s.tick(SessionTimer::WritePace);
    QCOMPARE(s.view.sent.size(), 18);
    s.closeRefusals();
    QCOMPARE(s.view.messages, (QStringList{"Error parameters!!!", "Error writing EEPROM parameters!!!"}));
    QCOMPARE(s.session.writeStep(), qint16(0));
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
}

void LinkFaultsTest::unsendableValue_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::newRow("cyrillic APN")
        << Field::APN << QString::fromUtf8("\u0438\u043d\u0442\u0435\u0440\u043d\u0435\u0442")
        << QString::fromUtf8("APN: the character \"\u0438\" (U+0438) cannot be sent to the module.");
    QTest::newRow("pasted line feed")
        << Field::APNun << QString("user\n") << "User: the character U+000A cannot be sent to the module.";
    QTest::newRow("reset notice byte")
        << Field::APN << QString("a") + QChar(0xA4)
        << QString::fromUtf8("APN: the character \"\u00a4\" (U+00A4) cannot be sent to the module.");
    QTest::newRow("password names no character")
        << Field::APNps << QString::fromUtf8("pa\u20acs")
        << "Pass: the character at position 3 cannot be sent to the module.";
}

void LinkFaultsTest::unsendableValue() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    Session s;
    s.view.texts[field] = text;
    s.write();
    QCOMPARE(s.view.messages, QStringList{"Error parameters!!!"});
    QCOMPARE(s.view.details, QStringList{detail});
    QCOMPARE(s.view.texts.at(field), text); // kept, to be corrected
    QVERIFY(s.view.labelAlarm.at(field));
    QCOMPARE(s.session.writeStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::WritePace));
    s.tick(SessionTimer::WritePace);
    QVERIFY(s.view.sent.isEmpty());
}

void LinkFaultsTest::valueMadeUnsendableDuringTheWrite_data() {
    QTest::addColumn<int>("sentBefore");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mention");
    QTest::newRow("a tab in the APN") << 15 << Field::APN << QString("inter\tnet") << "U+0009";
    QTest::newRow("a pasted euro sign in the user name")
        << 16 << Field::APNun << QString::fromUtf8("us\u20acr") << "U+20AC";
}

// Each block's controls are checked again as it goes out: a value made unsendable
// during the write stops it there.
void LinkFaultsTest::valueMadeUnsendableDuringTheWrite() {
    QFETCH(int, sentBefore);
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, mention);
    Session s;
    s.write();
    for (int i = 0; i < sentBefore; ++i)
        s.tick(SessionTimer::WritePace);
    s.view.texts[field] = text;
    s.tick(SessionTimer::WritePace);
    QCOMPARE(s.view.sent.size(), sentBefore);
    QCOMPARE(s.view.messages, QStringList{"Error writing EEPROM parameters!!!"});
    QVERIFY2(s.view.details.first().contains(mention), qPrintable(s.view.details.first()));
    QCOMPARE(s.view.texts.at(field), text);
    QVERIFY(s.view.labelAlarm.at(field));
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.session.writeStep(), qint16(0));
    // Nothing of the stopped write is left for a later line loss to report as a read.
    s.lineInterrupted();
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QCOMPARE(s.view.messages.size(), 1);
}

void LinkFaultsTest::valuesEqualToTheResetNoticeAreWrittenAndVerified_data() {
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("piece"); // the read-back's replies in pieces of this size; 0: whole
    const QList<std::pair<int, const char*>> values = {
        {4, "a test period of 164"},
        {10, "a restore time of 163.7, sent as 164"},
        {5, "Check9 ticks giving A4"},
        {5, "Check8 ticks giving A4"},
    };
    for (const auto& [block, name] : values)
        for (int piece : {0, 1, 2})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                name, piece ? QStringLiteral("%1 byte pieces").arg(piece) : "whole replies")))
                << block << piece;
}

// 164 is in the ranges of the test period, the output period and the sense times, and
// SMS-BAT + GSM-2 for SMS + SMS-START make a flags byte of A4. Such a configuration
// goes out as typed, and its read-back, whose value bytes equal the reset notice, is
// taken as values: the write is verified and the window is not locked.
void LinkFaultsTest::valuesEqualToTheResetNoticeAreWrittenAndVerified() {
    QFETCH(int, block);
    QFETCH(int, piece);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    Session s;
    QByteArray expected;
    if (block == 4) {
        s.view.texts[Field::Test] = "164";
        expected = QByteArray(1, char(0xA4));
    } else if (block == 10) {
        s.view.texts[Field::RSsense] = "163.7";
        expected = QByteArray(1, char(0xA4));
    } else {
        const bool first = row.startsWith("Check9");
        auto& checks = first ? s.view.check9 : s.view.check8;
        checks = {};
        for (int bit : {2, 5, 7})
            checks.at(bit) = true;
        expected = first ? QByteArray("\xA4\x02") : QByteArray("\xC0\xA4");
    }
    s.writeFrames();
    QVERIFY(s.view.messages.isEmpty());
    QCOMPARE(s.payloadSent(block), expected);
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    for (int index = 1; index <= kBlockCount; ++index) {
        const QByteArray answer = reply(s.payloadSent(index));
        const int size = piece ? piece : int(answer.size());
        for (qsizetype at = 0; at < answer.size(); at += size)
            s.receive(answer.mid(at, size));
    }
    QVERIFY(!s.view.statusHistory.contains(" RESET "));
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(s.button(Button::Read));
    QVERIFY(!s.button(Button::Program));
    if (block == 4) QCOMPARE(s.view.texts.at(Field::Test), QString("164"));
    if (block == 10) QCOMPARE(s.view.texts.at(Field::RSsense), QString("164"));
}

QTEST_GUILESS_MAIN(LinkFaultsTest)
#include "tst_link_faults.moc"
