// A write's last acknowledgement and its read-back: when the write counts as verified,
// what a difference says, and what the boxes hold afterwards.
#include "model/ParameterCatalogue.h"

#include "support/ProgramModeSession.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::reply;
using Session = zuvori::test::ProgramModeSession;

Q_DECLARE_METATYPE(zuvori::Field)

class WriteVerificationTest : public QObject {
    Q_OBJECT
private slots:
    void writeCountsOnlyOnceReadBackMatches();
    void readBackThatDiffers_data();
    void readBackThatDiffers();
    void shortLastReplyOfAReadBackIsAskedAgain();
    void unansweredReadBackFailsTheWrite();
    void missingLastAcknowledgementFailsTheWrite();
    void leftoverByteHidesNoAcknowledgement_data();
    void leftoverByteHidesNoAcknowledgement();
    void lateAcknowledgementsDoNotSpoilTheReadBack();
    void readAndActiveWaitForTheWrite();
    void verifiedBoxesShowWhatTheModuleHolds_data();
    void verifiedBoxesShowWhatTheModuleHolds();
    void verifiedWriteClearsTheUnreadShading();
    void failedVerificationKeepsWhatWasTyped();
    void cutOffReadBackKeepsWhatWasTyped();
    void valuesEqualToTheResetNoticeAreWrittenAndVerified_data();
    void valuesEqualToTheResetNoticeAreWrittenAndVerified();
};

void WriteVerificationTest::writeCountsOnlyOnceReadBackMatches() {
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

void WriteVerificationTest::readBackThatDiffers_data() {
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
void WriteVerificationTest::readBackThatDiffers() {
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
void WriteVerificationTest::shortLastReplyOfAReadBackIsAskedAgain() {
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

void WriteVerificationTest::unansweredReadBackFailsTheWrite() {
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

void WriteVerificationTest::missingLastAcknowledgementFailsTheWrite() {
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

void WriteVerificationTest::leftoverByteHidesNoAcknowledgement_data() {
    QTest::addColumn<bool>("lineLostMidReply");
    QTest::newRow("read ended by time-outs") << false;
    QTest::newRow("line lost mid-reply") << true;
}

// A read ends with part of a reply in the buffer; the write that follows must still see
// the module's acknowledgement, not take it for the reply's count byte.
void WriteVerificationTest::leftoverByteHidesNoAcknowledgement() {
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

// A slow module: the write ended on an acknowledgement of an earlier frame, and the
// last one arrives in front of the first read-back reply.
void WriteVerificationTest::lateAcknowledgementsDoNotSpoilTheReadBack() {
    Session s;
    s.writeFrames();
    s.receive("!");
    s.tick(SessionTimer::ReadRequest);
    s.receive("!" + reply(s.payloadSent(1)));
    QCOMPARE(s.session.readStep(), qint16(2));
    QCOMPARE(s.session.spoiltReplies(), 0);
}

// "Read par." or "Active" in the middle of a write would leave the module with part of
// the new configuration; "Write par." restarts it from block 1, which does not.
void WriteVerificationTest::readAndActiveWaitForTheWrite() {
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

void WriteVerificationTest::verifiedBoxesShowWhatTheModuleHolds_data() {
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
void WriteVerificationTest::verifiedBoxesShowWhatTheModuleHolds() {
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

void WriteVerificationTest::verifiedWriteClearsTheUnreadShading() {
    Session s;
    s.view.check10Shaded = true; // a read before could not read the last block
    s.writeFrames();
    s.readBack();
    QCOMPARE(s.view.status, QString(" Write verified "));
    QVERIFY(!s.view.check10Shaded);
}

// The module kept its old password and test period. After the failed verification the
// boxes still hold what the operator typed, so "Write par." sends that again, not the
// module's old values (which the box could not show: the password is hidden).
void WriteVerificationTest::failedVerificationKeepsWhatWasTyped() {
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

// A read-back cut off by a lost line leaves the boxes as typed, so the write can be
// repeated as the box advises.
void WriteVerificationTest::cutOffReadBackKeepsWhatWasTyped() {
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

void WriteVerificationTest::valuesEqualToTheResetNoticeAreWrittenAndVerified_data() {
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
void WriteVerificationTest::valuesEqualToTheResetNoticeAreWrittenAndVerified() {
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

QTEST_GUILESS_MAIN(WriteVerificationTest)
#include "tst_write_verification.moc"
