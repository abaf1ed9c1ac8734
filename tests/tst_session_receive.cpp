/*
 * Tests how the session handles bytes it receives. Each case drives a SessionProbe into program
 * mode, starts a read, write or comparing read at a chosen block through the Link helpers, feeds
 * chunks with receive() and fires timers with tick(). It then checks the recorded Screen: status,
 * box texts, check arrays, enabled fields and buttons, frames sent, progress, timer restarts and
 * events. Read requests are two bytes, 0xD2 and then 0x30 plus the block number, so block 5 is
 * asked for with 0xD2 0x35. The cases pin down where 0xA4 counts as a reset notice and where it
 * counts as a value, how "!" is split between acknowledgement and data, and which reply shapes are
 * accepted.
 */
#include "model/ParameterCatalogue.h"
#include "support/Bytes.h"

#include "support/SessionProbe.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::bytes;
using zuvori::test::SessionProbe;

// Registers Field with the meta-type system so it can serve as a QTest data column in the _data
// functions below.
Q_DECLARE_METATYPE(zuvori::Field)

namespace {

// One session brought into program mode the way a module does it.
struct Link : SessionProbe {
    // A read whose request for block `step` is out, the blocks before it answered.
    void startReadAt(int step) {
        // read() followed by one ReadRequest tick sends the request for block 1; answerUpTo then
        // answers the blocks up to `step`, so the session is left waiting on `step`.
        read();
        tick(SessionTimer::ReadRequest);
        answerUpTo(step);
        // Clearing the recorded history leaves each test seeing only what its own chunks cause,
        // not the requests and statuses of the lead-in.
        view.sent.clear();
        view.statusHistory.clear();
        view.progressHistory.clear();
    }
    // A write whose frame for block `step` goes next (22: its last acknowledgement is
    // awaited).
    void writeAt(int step) {
        // write() leaves writeStep at 1, and each pacing tick moves it on by one. writeAt(5)
        // therefore fires four ticks and leaves writeStep at 5, and writeAt(22) fires 21.
        write();
        for (int index = 1; index < step; ++index)
            tick(SessionTimer::WritePace);
    }
    // `piece` must be positive or the loop never advances, so callers pass the chunk's size for
    // "whole". mid() clamps the last piece, so five bytes in pieces of 3 go as 3 and then 2.
    void feedInPieces(const QByteArray& chunk, int piece) {
        for (qsizetype at = 0; at < chunk.size(); at += piece)
            receive(chunk.mid(at, piece));
    }
};

// The replies of a module holding values different from every design default,
// written out byte by byte.
QList<QByteArray> moduleReplies() {
    // Each reply is 'R', a body and "#\r". A counted text carries its length byte first; for
    // example "\x0c" comes before the twelve characters of block 1. Byte blocks carry one value
    // byte, and block 5 carries two mask bytes.
    return {
        QByteArray("R\x0c") + "359888123456#\r", // 1: counted "359888123456"
        QByteArray("R\x05") + "12345#\r",        // 2
        QByteArray("R") + "320042#\r",           // 3: station 3, format 2, object 0042
        bytes({'R', 240, '#', '\r'}),            // 4: test 240
        bytes({'R', 0x15, 0xA8, '#', '\r'}),     // 5: Check9 bits 0,2,4; Check8 bits 3,5,7
        bytes({'R', 250, '#', '\r'}),            // 6
        bytes({'R', 10, '#', '\r'}),             // 7
        bytes({'R', 11, '#', '\r'}),             // 8
        bytes({'R', 12, '#', '\r'}),             // 9
        bytes({'R', 13, '#', '\r'}),             // 10
        bytes({'R', 14, '#', '\r'}),             // 11
        bytes({'R', 15, '#', '\r'}),             // 12
        QByteArray("R\x04") + "0888#\r",         // 13
        QByteArray("R\x06") + "777FFF#\r",       // 14: padded, one "F" goes
        bytes({'R', 2, '#', '\r'}),              // 15
        QByteArray("R\x0c") + "internet.apn#\r", // 16
        QByteArray("R\x04") + "user#\r",         // 17
        QByteArray("R\x06") + "secret#\r",       // 18
        bytes({'R', 9, '#', '\r'}),              // 19
        bytes({'R', 0, '#', '\r'}),              // 20: RING-RESTORE
        bytes({'R', 1, '#', '\r'}),              // 21: reverse ticked
    };
}

// Checks what a full read of moduleReplies() leaves on screen. Each check array is indexed by bit,
// so 0x15 ticks entries 0, 2 and 4. The options come from block 20 (ring mode 0) and check10 comes
// from block 21 (value 1).
void expectModuleValues(const test::Screen& view) {
    QCOMPARE(view.texts.at(Field::GSMnum), QString("359888123456"));
    QCOMPARE(view.texts.at(Field::GSMnum_text), QString("12345"));
    QCOMPARE(view.texts.at(Field::Sys), QString("3"));
    QCOMPARE(view.texts.at(Field::RF), QString("2"));
    QCOMPARE(view.texts.at(Field::Obj), QString("0042"));
    QCOMPARE(view.texts.at(Field::Test), QString("240"));
    const std::array<bool, 8> check9 = {true, false, true, false, true, false, false, false};
    const std::array<bool, 8> check8 = {false, false, false, true, false, true, false, true};
    QCOMPARE(view.check9, check9);
    QCOMPARE(view.check8, check8);
    QCOMPARE(view.texts.at(Field::Rele), QString("250"));
    QCOMPARE(view.texts.at(Field::OPsense), QString("10"));
    QCOMPARE(view.texts.at(Field::CLsense), QString("11"));
    QCOMPARE(view.texts.at(Field::ALsense), QString("12"));
    QCOMPARE(view.texts.at(Field::RSsense), QString("13"));
    QCOMPARE(view.texts.at(Field::ACTRsense), QString("14"));
    QCOMPARE(view.texts.at(Field::ACsense), QString("15"));
    QCOMPARE(view.texts.at(Field::GSMnum_3), QString("0888"));
    // Block 14's six characters "777FFF" lose their last character because they hold an "F", as
    // fillRemoval pins down.
    QCOMPARE(view.texts.at(Field::GSMnum_4), QString("777FF"));
    QCOMPARE(view.texts.at(Field::SRV), QString("2"));
    QCOMPARE(view.texts.at(Field::APN), QString("internet.apn"));
    QCOMPARE(view.texts.at(Field::APNun), QString("user"));
    QCOMPARE(view.texts.at(Field::APNps), QString("secret"));
    QCOMPARE(view.texts.at(Field::RingTime), QString("9"));
    // Ring mode 0 ticks the second option; ringModeKeepsOptionsForOtherValues shows that 1 and 2
    // tick the first.
    QCOMPARE(view.options, (std::array<bool, 2>{false, true}));
    QVERIFY(view.check10);
    QVERIFY(!view.check10Shaded);
}
} // namespace

class SessionReceiveTest : public QObject {
    Q_OBJECT
private slots:
    void resetNoticeLocksAndOpensTheResetWindow();
    void confirmationInsideTheWindowEntersProgramMode();
    void dataWhileNotAnnouncedIsADeviceError();
    void fullReadFillsEveryControlAndAsksForEachNextBlock_data();
    void fullReadFillsEveryControlAndAsksForEachNextBlock();
    void leadingMarkIsRemovedOncePerChunk();
    void acknowledgementRule_data();
    void acknowledgementRule();
    void loneAcknowledgementOutsideAWriteOnlyEmptiesTheBuffer_data();
    void loneAcknowledgementOutsideAWriteOnlyEmptiesTheBuffer();
    void lastAcknowledgementEndsTheWriteAndReadsBack();
    void valueByteEqualToTheResetNoticeIsAValue_data();
    void valueByteEqualToTheResetNoticeIsAValue();
    void valueByteBehindNoiseLocksNothing();
    void realResetNoticeDuringARead_data();
    void realResetNoticeDuringARead();
    void confirmationByteInsideTheWindowDropsTheChunk();
    void replyShapes_data();
    void replyShapes();
    void fillRemoval_data();
    void fillRemoval();
    void ringModeKeepsOptionsForOtherValues();
    void lastStep_data();
    void lastStep();
    void malformedLastReplyAsksForIndexZero();
    void leftoverFromAStalledReadIsDropped();
    void noiseWithoutTerminatorIsBounded();
    void longChunksAreHandledWhole();
    void comparingReadLeavesTheWindowAlone();
    void comparingReadStopsWhenUnanswered();
};

void SessionReceiveTest::resetNoticeLocksAndOpensTheResetWindow() {
    Link link;
    // The notice is found even with other bytes around it and no read running. The whole chunk is
    // then dropped and nothing is answered, as the buffer and sent checks below show.
    link.receive(bytes({'x', 0xA4, 'y'}));
    QCOMPARE(link.view.status, QString(" RESET "));
    QVERIFY(link.session.resetSeen());
    QVERIFY(!link.session.programMode());
    QVERIFY(link.view.timerEnabled.at(SessionTimer::ResetWindow));
    for (Field field : test::kLockedOutsideProgramMode)
        QVERIFY(!link.view.fieldEnabled.at(field));
    QVERIFY(!link.view.buttonEnabled.at(Button::Read));
    QVERIFY(!link.view.buttonEnabled.at(Button::Write));
    QVERIFY(!link.view.buttonEnabled.at(Button::Active));
    QVERIFY(link.view.buttonEnabled.at(Button::Program));
    QVERIFY(link.session.rxBuffer().isEmpty());
    QVERIFY(link.view.sent.isEmpty());
    // Every notice opens a whole window: the timer's interval starts afresh each time,
    // wherever the free-running timer stood.
    QCOMPARE(link.view.timerRestarts[SessionTimer::ResetWindow], 1);
    // A second notice restarts the window timer again, so the count goes from 1 to 2.
    link.receive(bytes({0xA4}));
    QCOMPARE(link.view.timerRestarts[SessionTimer::ResetWindow], 2);
}

void SessionReceiveTest::confirmationInsideTheWindowEntersProgramMode() {
    Link link;
    link.receive(bytes({0xA4}));
    // The confirmation is recognised in the middle of the chunk while the window is open.
    link.receive(bytes({'z', 0xC2, 'z'}));
    QCOMPARE(link.view.status, QString(" Program mode "));
    QVERIFY(link.session.programMode());
    for (Field field : test::kLockedOutsideProgramMode)
        QVERIFY(link.view.fieldEnabled.at(field));
    QVERIFY(link.view.buttonEnabled.at(Button::Read));
    QVERIFY(link.view.buttonEnabled.at(Button::Active));
    QVERIFY(!link.view.buttonEnabled.at(Button::Program));
    QVERIFY(link.session.rxBuffer().isEmpty()); // the confirming chunk is dropped whole
}

void SessionReceiveTest::dataWhileNotAnnouncedIsADeviceError() {
    Link link;
    link.receive(bytes({0xA4}));
    link.tick(SessionTimer::ResetWindow); // "Program" clicked too late: the window has closed
    // Once the window has closed, the confirmation byte no longer enters program mode. It is
    // reported as a device error, and the Program button stays disabled.
    link.receive(bytes({0xC2}));
    QCOMPARE(link.view.status, QString(" Device ERROR !"));
    QVERIFY(!link.session.programMode());
    QVERIFY(!link.view.buttonEnabled.at(Button::Program));
    // Data that arrives after the error is dropped without a reply.
    link.receive("R\x05#\r");
    QVERIFY(link.session.rxBuffer().isEmpty());
    QVERIFY(link.view.sent.isEmpty());
}

void SessionReceiveTest::fullReadFillsEveryControlAndAsksForEachNextBlock_data() {
    QTest::addColumn<int>("piece");
    QTest::newRow("whole replies") << 0;
    QTest::newRow("one byte at a time") << 1;
    QTest::newRow("three bytes at a time") << 3;
}

void SessionReceiveTest::fullReadFillsEveryControlAndAsksForEachNextBlock() {
    QFETCH(int, piece);
    Link link;
    link.enterProgramMode();
    link.read();
    link.tick(SessionTimer::ReadRequest);
    // Block 1 is asked for with 0x31. After block k is taken, the request for k + 1 goes out as
    // 0x30 + k + 1.
    QCOMPARE(link.view.sent.takeFirst(), bytes({0xD2, 0x31}));
    const auto replies = moduleReplies();
    for (int k = 1; k <= 21; ++k) {
        const QByteArray& reply = replies[k - 1];
        link.feedInPieces(reply, piece > 0 ? piece : int(reply.size()));
        // After block 21 no request follows and the read ends, so the per-step checks are skipped.
        if (k < 21) {
            QCOMPARE(link.view.sent.size(), 1);
            QCOMPARE(link.view.sent.takeFirst(), bytes({0xD2, 0x30 + k + 1}));
            QCOMPARE(link.session.readStep(), qint16(k + 1));
            QCOMPARE(link.view.status, QString(" Program mode "));
        }
        // After block k the bar shows k. After the last block the bar also drops to 0, so for k =
        // 21 the value 21 is second from last in the history.
        QCOMPARE(link.view.progressHistory.value(link.view.progressHistory.size() - (k < 21 ? 1 : 2)), k);
    }
    QVERIFY(link.view.sent.isEmpty());
    // readStep 0 means no read is running; the read-request timer is off as well.
    QCOMPARE(link.session.readStep(), qint16(0));
    QCOMPARE(link.view.progress, 0);
    QCOMPARE(link.session.values().ringMode, std::optional<quint8>(0));
    QVERIFY(link.session.values().outputReverse);
    QVERIFY(link.session.rxBuffer().isEmpty());
    QVERIFY(!link.view.timerEnabled.at(SessionTimer::ReadRequest));
    expectModuleValues(link.view);
}

void SessionReceiveTest::leadingMarkIsRemovedOncePerChunk() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(4);
    // "&R" arrives as its own chunk and the leading "&" is removed, so the rest of the reply in
    // the next chunk completes block 4 with value 30.
    link.receive("&R");
    link.receive(bytes({30, '#', '\r'}));
    QCOMPARE(link.view.texts.at(Field::Test), QString("30"));
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x35})});

    // A body that itself begins with "&" loses that character and is asked for again.
    link.startReadAt(4);
    link.receive(bytes({'&', 7, '#', '\r'}));
    QCOMPARE(link.view.texts.at(Field::Test), QString()); // emptied by the read, not decoded
    QVERIFY(link.view.sent.isEmpty());
    // The spoilt reply leaves the read-request timer armed, so the block is asked for again.
    QVERIFY(link.view.timerEnabled.at(SessionTimer::ReadRequest));
}

void SessionReceiveTest::acknowledgementRule_data() {
    QTest::addColumn<int>("step");      // the block whose reply is awaited; 0: none
    QTest::addColumn<int>("writeStep"); // the write's next frame; 0: no write runs
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("decoded"); // what the block's box shows; empty: nothing decoded
    // '!' is byte 33. Right after 'R' it is a value, so block 4 shows "33".
    QTest::newRow("value 33 at position 2 is data") << 4 << 0 << QByteArray("R!#\r") << "33";
    // Here '!' is the count byte of a counted text: a count of 33 followed by 33 characters.
    QTest::newRow("count 33 at position 2 is data")
        << 16 << 0 << QByteArray("R!") + QByteArray(33, 'a') + "#\r" << QString(33, 'a');
    // Outside a write "!" is data: a password may hold one.
    QTest::newRow("inside a counted text during a read") << 16 << 0
                                                         << QByteArray("R\x03"
                                                                       "a!b#\r")
                                                         << "a!b";
    QTest::newRow("a password with a bang") << 18 << 0 << QByteArray("R\x08Secret!1#\r") << "Secret!1";
    // While a write runs, a "!" anywhere but position 2 is an acknowledgement. No read
    // runs beside a write.
    QTest::newRow("at position 1 during a write") << 0 << 5 << QByteArray("!") << "";

    // During a write, the "!" at the fourth position of a counted reply is taken as an
    // acknowledgement, so no text is decoded and nothing is sent.
    QTest::newRow("inside a counted text during a write") << 0 << 5
                                                          << QByteArray("R\x03"
                                                                        "a!b#\r")
                                                          << "";
}

void SessionReceiveTest::acknowledgementRule() {
    QFETCH(int, step);
    QFETCH(int, writeStep);
    QFETCH(QByteArray, chunk);
    QFETCH(QString, decoded);
    Link link;
    link.enterProgramMode();
    // The data never sets both step and writeStep, so at most one of a read or a write is running.
    if (writeStep) link.writeAt(writeStep);
    if (step) link.startReadAt(step);
    link.view.sent.clear();
    link.receive(chunk);
    QVERIFY(link.session.rxBuffer().isEmpty());
    QCOMPARE(link.session.writeStep(), qint16(writeStep));
    // readStep advances by one only when the block was decoded. An undecoded chunk leaves it where
    // it stood, which is 0 for the write rows.
    QCOMPARE(link.session.readStep(), qint16(decoded.isEmpty() ? step : step + 1));
    QCOMPARE(link.view.sent.size(), decoded.isEmpty() ? 0 : 1);
    // Only the write rows get here with nothing decoded; there the read-request timer must not be
    // running.
    if (decoded.isEmpty()) QVERIFY(!link.timer(SessionTimer::ReadRequest));
    // block(step).field is dereferenced; every read row names a block that has a box.
    if (!decoded.isEmpty()) QCOMPARE(link.view.texts.at(*block(step).field), decoded);
}

void SessionReceiveTest::loneAcknowledgementOutsideAWriteOnlyEmptiesTheBuffer_data() {
    QTest::addColumn<int>("step"); // 0: no read running
    QTest::newRow("no read running") << 0;
    QTest::newRow("a reply awaited") << 4;
    QTest::newRow("a counted reply awaited") << 17;
}

// No reply begins with "!": one at position 1 while no write runs (a late acknowledgement)
// empties the buffer and nothing else, so the reply that follows is taken whole.
void SessionReceiveTest::loneAcknowledgementOutsideAWriteOnlyEmptiesTheBuffer() {
    QFETCH(int, step);
    Link link;
    link.enterProgramMode();
    if (step) link.startReadAt(step);
    // A lone "!" at position 1 while no write runs: the buffer empties, and no status, message or
    // request follows.
    link.receive("!");
    QVERIFY(link.session.rxBuffer().isEmpty());
    QCOMPARE(link.session.readStep(), qint16(step));
    QVERIFY(link.view.sent.isEmpty());
    QVERIFY(link.view.statusHistory.isEmpty());
    QVERIFY(link.view.messages.isEmpty());
    if (!step) return;
    // Block 4 is answered with a byte reply and block 17 with the counted text "user". Either is
    // taken whole after the dropped "!".
    const QByteArray answer = step == 4 ? bytes({'R', 30, '#', '\r'}) : QByteArray("R\x04user#\r");
    link.receive(answer);
    QCOMPARE(link.view.texts.at(*block(step).field), step == 4 ? QString("30") : QString("user"));
    // After the lone "!", the next request follows as it normally would.
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x30 + step + 1})});
}

void SessionReceiveTest::lastAcknowledgementEndsTheWriteAndReadsBack() {
    Link link;
    link.enterProgramMode();
    link.writeAt(5);
    link.receive("!");
    QCOMPARE(link.session.writeStep(), qint16(5)); // an intermediate acknowledgement changes nothing

    // The ticks run from 5 to kBlockCount, which is 17 ticks when kBlockCount is 21, and carry
    // writeStep from 5 to 22, as checked next.
    for (int index = 5; index <= kBlockCount; ++index)
        link.tick(SessionTimer::WritePace);
    QCOMPARE(link.session.writeStep(), qint16(22));
    // While the last acknowledgement is awaited, the bar shows all 21 blocks.
    QCOMPARE(link.view.progress, 21);
    // Only the "!" that arrives at writeStep 22 ends the write; it stops the pacing timer and
    // starts the read-back.
    link.receive("!");
    QCOMPARE(link.session.writeStep(), qint16(0));
    QVERIFY(!link.view.timerEnabled.at(SessionTimer::WritePace));
    QCOMPARE(link.view.progress, 0);
    // The read-back has started as "Read par." starts it.
    QCOMPARE(link.view.status, QString(" Read... "));
    QCOMPARE(link.session.readStep(), qint16(1));
    QVERIFY(link.view.timerEnabled.at(SessionTimer::ReadRequest));
    // The boxes hold what was sent until the module's values replace them.
    QCOMPARE(link.view.texts.at(Field::Obj), QString("0001"));
    // The read-back cleared the operator's choice once.
    QCOMPARE(link.view.operatorCleared, 1);
}

void SessionReceiveTest::valueByteEqualToTheResetNoticeIsAValue_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Field>("field"); // the box that shows it; Field::Sys: the flags
    QTest::addColumn<QString>("shown");
    // 0xA4 is 164. Rows name the block, the reply, the box that shows it and the text expected
    // there.
    QTest::newRow("output period 164") << 6 << bytes({'R', 0xA4, '#', '\r'}) << Field::Rele << "164";
    QTest::newRow("alarm sense 164") << 9 << bytes({'R', 0xA4, '#', '\r'}) << Field::ALsense << "164";
    QTest::newRow("after a leading &") << 4 << bytes({'&', 'R', 0xA4, '#', '\r'}) << Field::Test << "164";
    // Flag rows are checked as two upper-case hex bytes rebuilt from check9 and check8, mask 1
    // first.
    QTest::newRow("first mask A4") << 5 << bytes({'R', 0xA4, 0x02, '#', '\r'}) << Field::Sys << "A4 02";
    QTest::newRow("second mask A4") << 5 << bytes({'R', 0xC0, 0xA4, '#', '\r'}) << Field::Sys << "C0 A4";
    QTest::newRow("both masks A4") << 5 << bytes({'R', 0xA4, 0xA4, '#', '\r'}) << Field::Sys << "A4 A4";
    QTest::newRow("a character of a text") << 16 << bytes({'R', 3, 'a', 0xA4, 'b', '#', '\r'}) << Field::APN
                                           << QString::fromLatin1("a\xA4"
                                                                  "b");
    // A count byte of 164 followed by 164 characters: the count itself equals the notice.
    QTest::newRow("a count of 164") << 17 << bytes({'R', 0xA4}) + QByteArray(164, 'u') + "#\r" << Field::APNun
                                    << QString(164, 'u');
    // A count of 164 whose body is 163 bytes of 0xA4 and a 'u', so the notice byte fills almost
    // the whole text.
    QTest::newRow("a text of 164 characters ending in A4")
        << 17 << bytes({'R', 0xA4}) + QByteArray(163, 0xA4) + "u#\r" << Field::APNun
        << QString(163, QChar(0xA4)) + "u";
}

// A module may hold 164 (a number in range, a flags byte, a character): its reply then
// carries the byte of the reset notice where a value stands. That byte is a value,
// whether the reply comes whole or byte by byte: decoded, the read goes on, and nothing
// is locked.
void SessionReceiveTest::valueByteEqualToTheResetNoticeIsAValue() {
    QFETCH(int, step);
    QFETCH(QByteArray, reply);
    QFETCH(Field, field);
    QFETCH(QString, shown);
    // Piece 0 feeds the reply whole. Pieces of 1 deliver 0xA4 as a chunk of its own, partway
    // through a reply, where it must still count as a value.
    for (int piece : {0, 1, 2, 3}) {
        Link link;
        link.enterProgramMode();
        link.startReadAt(step);
        link.feedInPieces(reply, piece ? piece : int(reply.size()));
        const QString where = QStringLiteral("in pieces of %1").arg(piece);
        QVERIFY2(!link.view.statusHistory.contains(" RESET "), qPrintable(where));
        if (field == Field::Sys) {
            QString flags;
            // Bit i of each rebuilt byte comes from entry i of the array, so a mask of 0xA4 shows
            // as "A4" and 0x02 as "02".
            for (const auto& checks : {link.view.check9, link.view.check8}) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    byte |= checks.at(bit) ? 1 << bit : 0;
                flags += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            }
            QCOMPARE(flags.trimmed(), shown);
        } else {
            QCOMPARE(link.view.texts.at(field), shown);
        }
        // The request for the next block follows, so the read goes on.
        QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x30 + step + 1})});
        QVERIFY(link.view.fieldEnabled.at(Field::Rele));
        QVERIFY(link.view.buttonEnabled.at(Button::Read));
        QVERIFY(!link.view.buttonEnabled.at(Button::Program));
        QCOMPARE(link.view.timerRestarts[SessionTimer::ResetWindow], 1); // only enterProgramMode's notice
    }
}

// Noise in front of a reply leaves no telling where its values stand; once more has come
// than the reply holds, the byte is taken as a value: the spoilt reply is asked for
// again, and nothing is locked.
void SessionReceiveTest::valueByteBehindNoiseLocksNothing() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(6);
    // Six bytes of noise come first, so the 0xA4 that follows lies past where a byte reply's value
    // would stand.
    link.receive("xyzwvM");
    link.receive(bytes({0xA4, '#', '\r'}));
    QVERIFY(!link.view.statusHistory.contains(" RESET "));
    QVERIFY(link.view.buttonEnabled.at(Button::Read));
    // The spoilt reply arms the read-request timer for a retry rather than locking anything.
    QVERIFY(link.timer(SessionTimer::ReadRequest));
    link.tick(SessionTimer::ReadRequest);
    // After the retry, a reply of the byte reply's length decodes 0xA4 as 164, even though it is
    // led by 'M' rather than 'R'.
    link.receive(bytes({'M', 0xA4, '#', '\r'}));
    QCOMPARE(link.view.texts.at(Field::Rele), QString("164"));
}

void SessionReceiveTest::realResetNoticeDuringARead_data() {
    QTest::addColumn<int>("step"); // 0: no read running
    QTest::addColumn<QList<QByteArray>>("chunks");
    // The rows cover 0xA4 in positions that are not value positions of the awaited block; step 0
    // means no read is running.
    QTest::newRow("alone, while a reply is awaited") << 6 << QList<QByteArray>{bytes({0xA4})};
    QTest::newRow("alone, after a reply began")
        << 6 << QList<QByteArray>{bytes({'R', 7, '#', '\r'}), bytes({0xA4})};
    QTest::newRow("in front of a reply") << 6 << QList<QByteArray>{bytes({0xA4, 'R', 7, '#', '\r'})};
    QTest::newRow("behind a whole reply") << 6 << QList<QByteArray>{bytes({'R', 7, '#', '\r', 0xA4})};
    // After 'R' and the value, the next byte due is '#', so 0xA4 there is the notice.
    QTest::newRow("where the terminator belongs") << 6 << QList<QByteArray>{bytes({'R', 7}), bytes({0xA4})};
    // Block 5 holds two mask bytes, so a third byte of 0xA4 lies past them.
    QTest::newRow("past the masks") << 5 << QList<QByteArray>{bytes({'R', 1, 2, 0xA4})};
    // The count of 2 is used up by "ab", so 0xA4 stands where the terminator belongs.
    QTest::newRow("past a counted text") << 17 << QList<QByteArray>{bytes({'R', 2, 'a', 'b', 0xA4})};
    // With no reply awaited, even an 'R'-shaped chunk gives 0xA4 no value position.
    QTest::newRow("with no read running") << 0 << QList<QByteArray>{bytes({'R', 0xA4, '#', '\r'})};
}

// A byte 0xA4 anywhere but at a value position of the awaited reply is the module's
// reset notice, with all it does.
void SessionReceiveTest::realResetNoticeDuringARead() {
    QFETCH(int, step);
    QFETCH(QList<QByteArray>, chunks);
    Link link;
    link.enterProgramMode();
    if (step) link.startReadAt(step);
    for (const QByteArray& chunk : chunks)
        link.receive(chunk);
    QVERIFY(link.view.statusHistory.contains(" RESET "));
    QVERIFY(link.session.resetSeen());
    // Two restarts: the one from enterProgramMode's notice and the one from this notice.
    QCOMPARE(link.view.timerRestarts[SessionTimer::ResetWindow], 2);
    QVERIFY(link.view.buttonEnabled.at(Button::Program));
    QVERIFY(!link.view.buttonEnabled.at(Button::Read));
    for (Field field : test::kLockedOutsideProgramMode)
        QVERIFY(!link.view.fieldEnabled.at(field));
}

void SessionReceiveTest::confirmationByteInsideTheWindowDropsTheChunk() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(7);
    // The notice locks the session and reopens the window, so the 0xC2 that follows arrives inside
    // it.
    link.receive(bytes({0xA4}));
    link.receive(bytes({'R', 0xC2, '#', '\r'}));
    QCOMPARE(link.view.texts.at(Field::OPsense), QString()); // not decoded
    QVERIFY(link.view.sent.isEmpty());                       // the read stalls
    QCOMPARE(link.session.readStep(), qint16(7));
}

void SessionReceiveTest::replyShapes_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("expected");
    // Byte blocks take the value byte as a number from 0 to 255.
    QTest::newRow("byte reply") << 8 << bytes({'R', 25, '#', '\r'}) << true << Field::CLsense << "25";
    QTest::newRow("value 255") << 8 << bytes({'R', 255, '#', '\r'}) << true << Field::CLsense << "255";
    // A value byte equal to '#' decodes as 35 and is not taken for the terminator.
    QTest::newRow("value '#'") << 8 << QByteArray("R##\r") << true << Field::CLsense << "35";
    // One byte too many between 'R' and the terminator gets the reply rejected.
    QTest::newRow("byte reply too long")
        << 8 << bytes({'R', 2, 2, '#', '\r'}) << false << Field::CLsense << "";
    // The beginning of another reply after the terminator also gets a byte reply rejected.
    QTest::newRow("byte reply then the next one's start")
        << 8 << bytes({'R', 9, '#', '\r', 'R', 9}) << false << Field::CLsense << "";
    // Two whole byte replies in one chunk are rejected. Counted replies differ: there the first
    // one is kept, as rows at 582 and 587 show.
    QTest::newRow("two byte replies")
        << 9 << bytes({'R', 3, '#', '\r', 'R', 4, '#', '\r'}) << false << Field::ALsense << "";
    // The identity block needs six characters: one for Sys, one for RF and four for Obj. Five
    // characters are rejected.
    QTest::newRow("identity") << 3 << QByteArray("R718000#\r") << true << Field::Obj << "8000";
    QTest::newRow("identity short") << 3 << QByteArray("R71800#\r") << false << Field::Obj << "";
    QTest::newRow("counted text") << 17
                                  << QByteArray("R\x03"
                                                "abc#\r")
                                  << true << Field::APNun << "abc";
    // Bytes in front of a counted text are skipped, and the count takes the three characters
    // before the terminator.
    QTest::newRow("counted text with surplus in front") << 17
                                                        << QByteArray("R\x03"
                                                                      "zzabc#\r")
                                                        << true << Field::APNun << "abc";
    // A text with fewer characters than its count is rejected.
    QTest::newRow("counted text shorter than its count") << 17
                                                         << QByteArray("R\x05"
                                                                       "abc#\r")
                                                         << false << Field::APNun << "";
    // Two answers in one chunk (a request asked again): the first is the block's, and
    // what follows its terminator goes.
    QTest::newRow("two counted replies: the first's text") << 17
                                                           << QByteArray("R\x03"
                                                                         "abc#\rR\x03"
                                                                         "xyz#\r")
                                                           << true << Field::APNun << "abc";
    QTest::newRow("two counted replies of other lengths") << 17
                                                          << QByteArray("R\x02"
                                                                        "ab#\rR\x03"
                                                                        "xyz#\r")
                                                          << true << Field::APNun << "ab";
    // A count of 0 gives an empty text and is accepted. The explicit length of 4 keeps the zero
    // byte in the literal.
    QTest::newRow("empty text") << 18 << QByteArray("R\x00#\r", 4) << true << Field::APNps << "";
    // Bytes from 128 to 255 map to the characters of the same code, as Latin-1 does.
    QTest::newRow("bytes 128-255 as characters") << 16 << bytes({'R', 3, 0xE9, 0xFF, 0x80, '#', '\r'}) << true
                                                 << Field::APN << QString::fromLatin1("\xE9\xFF\x80");
}

void SessionReceiveTest::replyShapes() {
    QFETCH(int, step);
    QFETCH(QByteArray, chunk);
    QFETCH(bool, accepted);
    QFETCH(Field, field);
    QFETCH(QString, expected);
    Link link;
    link.enterProgramMode();
    link.startReadAt(step);
    link.receive(chunk);
    QCOMPARE(link.view.texts.at(field), expected);
    // Whether the reply is taken or rejected, the bar shows the awaited block.
    QCOMPARE(link.view.progress, step);
    QVERIFY(link.session.rxBuffer().isEmpty());
    if (accepted) {
        QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x30 + step + 1})});
        QCOMPARE(link.session.readStep(), qint16(step + 1));
    } else {
        QVERIFY(link.view.sent.isEmpty());
        QCOMPARE(link.session.readStep(), qint16(step));
        QVERIFY(link.view.timerEnabled.at(SessionTimer::ReadRequest));
        link.tick(SessionTimer::ReadRequest); // the same block is asked for again
        QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x30 + step})});
    }
}

void SessionReceiveTest::fillRemoval_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // A text that holds an "F" anywhere loses its last character, and a text without one stays
    // whole. So "FFFFFF" becomes "FFFFF" and "12F45" becomes "12F4".
    QTest::newRow("digits then F") << QByteArray("12345F") << "12345";
    QTest::newRow("only F") << QByteArray("FFFFFF") << "FFFFF";
    QTest::newRow("digits only") << QByteArray("12345") << "12345";
    QTest::newRow("F in the middle drops the last character") << QByteArray("12F45") << "12F4";
}

void SessionReceiveTest::fillRemoval() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // The rule holds for each of the telephone blocks 1, 2, 13 and 14.
    for (int step : {1, 2, 13, 14}) {
        Link link;
        link.enterProgramMode();
        link.startReadAt(step);
        // Builds a counted reply whose length byte is the text's size, for example 6 for "12345F".
        link.receive("R" + QByteArray(1, char(text.size())) + text + "#\r");
        const Field field = block(step).field.value();
        QCOMPARE(link.view.texts.at(field), expected);
    }
    // The GPRS texts are taken as they are.
    Link link;
    link.enterProgramMode();
    link.startReadAt(16);
    link.receive("R" + QByteArray(1, char(text.size())) + text + "#\r");
    QCOMPARE(link.view.texts.at(Field::APN), QString::fromLatin1(text));
}

void SessionReceiveTest::ringModeKeepsOptionsForOtherValues() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(20);
    link.receive(bytes({'R', 2, '#', '\r'}));
    // Ring mode 2 is kept as a value but ticks the first option, the same as 1.
    QCOMPARE(link.session.values().ringMode, std::optional<quint8>(2));
    QCOMPARE(link.view.options, (std::array<bool, 2>{true, false}));
    // After block 20 the request for block 21 (0x45) follows.
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x45})});
    link.startReadAt(20);
    link.receive(bytes({'R', 0, '#', '\r'}));
    QCOMPARE(link.view.options, (std::array<bool, 2>{false, true}));
    link.startReadAt(20);
    link.receive(bytes({'R', 1, '#', '\r'}));
    QCOMPARE(link.view.options, (std::array<bool, 2>{true, false}));
}

// Only value 1 ticks the reverse box; 0 and 2 leave it clear.
void SessionReceiveTest::lastStep_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << false;
}

void SessionReceiveTest::lastStep() {
    QFETCH(int, value);
    QFETCH(bool, ticked);
    Link link;
    link.enterProgramMode();
    // check10 starts ticked and shaded, so the checks show that decoding overwrites both.
    link.view.check10 = true;
    link.view.check10Shaded = true;
    link.startReadAt(21);
    link.receive(bytes({'R', value, '#', '\r'}));
    QCOMPARE(link.view.check10, ticked);
    QVERIFY(!link.view.check10Shaded);
    QCOMPARE(link.session.values().outputReverse, ticked);
    QCOMPARE(link.session.readStep(), qint16(0));
    QCOMPARE(link.view.status, QString(" Program mode "));
    // The bar shows 21 for the last block and then drops to 0 as the read ends.
    QCOMPARE(link.view.progressHistory, (QList<int>{21, 0}));
    QVERIFY(link.view.sent.isEmpty());
}

void SessionReceiveTest::malformedLastReplyAsksForIndexZero() {
    Link link;
    link.enterProgramMode();
    link.view.check10 = true;
    link.startReadAt(21);
    // An extra byte makes the last reply malformed. The box is cleared and shaded, and readStep
    // drops to 0 while the retry timer stays armed.
    link.receive(bytes({'R', 1, 1, '#', '\r'}));
    QVERIFY(!link.view.check10);
    QVERIFY(link.view.check10Shaded);
    QCOMPARE(link.session.readStep(), qint16(0));
    QVERIFY(!link.session.values().outputReverse);
    QVERIFY(link.view.timerEnabled.at(SessionTimer::ReadRequest));
    link.tick(SessionTimer::ReadRequest);
    // The retry asks for index 0 (0x30), not block 21 again.
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x30})});
    // Whatever answers index 0 sets the bar to 0 and runs no step.
    link.receive(bytes({'R', 1, '#', '\r'}));
    QCOMPARE(link.view.progress, 0);
    QVERIFY(!link.view.check10);
    QCOMPARE(link.view.sent.size(), 1);
}

// What a stalled read left in the buffer goes when a new one starts: the first reply is
// taken as it stands, not spoilt by the leftover.
void SessionReceiveTest::leftoverFromAStalledReadIsDropped() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(4);
    // A lone 'R' stays in the buffer, and the read stalls on block 4.
    link.receive("R"); // the rest of this reply never comes
    link.read();
    for (int wait = 0; wait < kSettleWaits; ++wait) // its end is waited for, in vain
        link.tick(SessionTimer::ReplyTimeout);
    link.view.sent.clear();
    link.receive("R\x0c"
                 "359888123456#\r");
    QCOMPARE(link.view.texts.at(Field::GSMnum), QString("359888123456"));
    // The clean reply completes block 1, and block 2 (0x32) is asked for next.
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x32})});
}

void SessionReceiveTest::noiseWithoutTerminatorIsBounded() {
    Link link;
    link.enterProgramMode();
    link.startReadAt(9);
    const QByteArray noise(1000, 'x');
    // 20 000 bytes of noise without a terminator go in; after each chunk the buffer stays within
    // kBufferBound.
    for (int i = 0; i < 20; ++i) {
        link.receive(noise);
        QVERIFY(link.session.rxBuffer().size() <= ModuleSession::kBufferBound);
    }
    QVERIFY(link.view.timerEnabled.at(SessionTimer::ReadRequest)); // asked for again
    QCOMPARE(link.session.readStep(), qint16(9));
    link.tick(SessionTimer::ReadRequest);
    link.receive(bytes({'R', 42, '#', '\r'}));
    QCOMPARE(link.view.texts.at(Field::ALsense), QString("42"));

    // With no read running, noise is dropped and nothing is asked for.
    Link idle;
    idle.enterProgramMode();
    // One byte past the bound arrives with no read running. It is dropped, and the read-request
    // timer is never even touched, so its entry is absent.
    idle.receive(QByteArray(ModuleSession::kBufferBound + 1, 'x'));
    QVERIFY(idle.session.rxBuffer().isEmpty());
    QVERIFY(!idle.view.timerEnabled.count(SessionTimer::ReadRequest));
}

void SessionReceiveTest::longChunksAreHandledWhole() {
    // Far past 32767 characters, the terminator is still found and the count read.
    Link link;
    link.enterProgramMode();
    link.startReadAt(16);
    // A count of 4 with 40 000 surplus bytes in front: as with shorter surplus, only the four
    // characters before the terminator are kept.
    const QByteArray chunk = "R" + QByteArray(1, char(4)) + QByteArray(40000, 'x') + "long" + "#\r";
    link.receive(chunk);
    QCOMPARE(link.view.texts.at(Field::APN), QString("long"));
    // The request for block 17 (0x41) follows as usual.
    QCOMPARE(link.view.sent, QList<QByteArray>{bytes({0xD2, 0x41})});
}

// A comparing read asks for every block as "Read par." does, and changes nothing shown.
void SessionReceiveTest::comparingReadLeavesTheWindowAlone() {
    Link link;
    link.enterProgramMode();
    // A box preset to "17" must still show it after the comparing read.
    link.view.texts[Field::Test] = "17";
    link.compare();
    link.tick(SessionTimer::ReadRequest);
    // answerUpTo(kBlockCount + 1) answers all 21 blocks, and each request was recorded in `sent`.
    link.answerUpTo(kBlockCount + 1);
    QCOMPARE(link.view.sent.size(), kBlockCount);
    QCOMPARE(link.view.sent.last(), bytes({0xD2, 0x45}));
    int completed = 0;
    for (const SessionEvent& event : link.view.events) {
        QVERIFY(!std::holds_alternative<event::BlockRead>(event));
        QVERIFY(!std::holds_alternative<event::FieldText>(event));
        QVERIFY(!std::holds_alternative<event::FieldRejected>(event));
        QVERIFY(!std::holds_alternative<event::OperatorChoiceCleared>(event));
        if (const auto* done = std::get_if<event::CompareCompleted>(&event)) {
            ++completed;
            // The compared values are the probe's own answers, reported only through
            // CompareCompleted and never written to the boxes.
            QCOMPARE(done->module.text(Field::Test), QString("2"));
            QCOMPARE(done->module.text(Field::Obj), QString("0001"));
            QCOMPARE(done->module.flags9, quint8(0xC0));
            QCOMPARE(done->module.ringMode, std::optional<quint8>(1));
        }
    }
    QCOMPARE(completed, 1);
    QCOMPARE(link.view.texts.at(Field::Test), QString("17"));
    QCOMPARE(link.session.phase(), ModuleSession::Phase::Program);
}

// Unanswered, a comparing read stops as a read does, and compares nothing.
void SessionReceiveTest::comparingReadStopsWhenUnanswered() {
    Link link;
    link.enterProgramMode();
    link.compare();
    // Each attempt sends a request and then lets its reply time out; kMaxUnanswered such rounds
    // end the read.
    for (int attempt = 0; attempt < kMaxUnanswered; ++attempt) {
        link.tick(SessionTimer::ReadRequest);
        link.tick(SessionTimer::ReplyTimeout);
    }
    QCOMPARE(link.view.status, QString(" Read ERROR !"));
    QCOMPARE(link.view.messages.size(), 1);
    bool failed = false;
    for (const SessionEvent& event : link.view.events) {
        QVERIFY(!std::holds_alternative<event::CompareCompleted>(event));
        // No block was ever answered, so the failure names block 1.
        if (const auto* f = std::get_if<event::ReadFailed>(&event)) failed = f->block == 1;
    }
    QVERIFY(failed);
    // Once the read has failed, the session no longer counts the read as a comparing one.
    QVERIFY(link.session.readKind() != ReadKind::Compare);
}

QTEST_GUILESS_MAIN(SessionReceiveTest)
#include "tst_session_receive.moc"
