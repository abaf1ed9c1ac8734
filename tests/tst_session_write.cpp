#include "model/ParameterCatalogue.h"
#include "support/CommaDecimalLocale.h"

#include "protocol/Frames.h"
#include "support/SessionProbe.h"

#include <QTest>
#include <SimulatedModule.h>
#include <map>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::SessionProbe;

Q_DECLARE_METATYPE(zuvori::Field)

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Every control at its design default, in program mode.
struct Writer : SessionProbe {
    Writer() { enterProgramMode(); }
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            tick(SessionTimer::WritePace);
    }
    // A write whose frame for block `step` goes with the next tick; what went before
    // is forgotten.
    void writeAt(int step) {
        write();
        ticks(step - 1);
        view.sent.clear();
    }
};
// The session and a simulated module on one virtual clock: the timers fire and the
// module's answers arrive at their times, `answerDelayMs` after what they answer, with
// no real waiting. The write pacing tick carries what the view shows at that moment,
// so a test types into the view between two instants as an operator would.
struct ModuleOnAClock : SessionProbe {
    r5k9sim::SimulatedModule module;
    qint64 now = 0;
    int answerDelayMs = 20;
    std::map<SessionTimer, qint64> due;
    std::multimap<qint64, QByteArray> arriving; // equal times keep their order

    ModuleOnAClock() {
        module.resetNotice(0);
        module.receive(frames::programRequest(), 0);
        enterProgramMode();
        onOutput = [this](const SessionOutput& out) { carryOut(out); };
    }

    static int intervalOf(SessionTimer t) {
        switch (t) {
        case SessionTimer::ReadRequest:
            return kReadRequestTickMs;
        case SessionTimer::ResetWindow:
            return kResetWindowMs;
        case SessionTimer::WritePace:
            return kWritePaceMs;
        case SessionTimer::ReplyTimeout:
            return kReplyTimeoutMs;
        case SessionTimer::AckTimeout:
            return kAckTimeoutMs;
        }
        return 0;
    }

    void carryOut(const SessionOutput& out) {
        for (const TimerRequest& r : out.timers) {
            if (r.action == TimerAction::Stop)
                due.erase(r.timer);
            else if (r.action == TimerAction::Restart || !due.count(r.timer))
                due[r.timer] = now + intervalOf(r.timer);
        }
        for (const QByteArray& frame : out.frames)
            for (const QByteArray& piece : module.receive(frame, now).pieces)
                arriving.emplace(now + answerDelayMs, piece);
    }

    // Runs everything that falls due up to `until` (answers first at equal times), in
    // the order of the clock.
    void runUntil(qint64 until) {
        for (;;) {
            std::optional<std::pair<qint64, SessionTimer>> timer;
            for (const auto& [t, at] : due)
                if (t != SessionTimer::ResetWindow && (!timer || at < timer->first)) timer = {at, t};
            const bool answerNext = !arriving.empty() && (!timer || arriving.begin()->first <= timer->first);
            const qint64 at = answerNext ? arriving.begin()->first : timer ? timer->first : until + 1;
            if (at > until) break;
            now = at;
            if (answerNext) {
                const QByteArray chunk = arriving.begin()->second;
                arriving.erase(arriving.begin());
                receive(chunk);
            } else {
                due[timer->second] = now + intervalOf(timer->second); // a running timer ticks on
                tick(timer->second);
            }
        }
        now = until;
    }

    // The last report of block `index` by the write's read-back: what the module holds.
    std::optional<ParameterValues> readBack(int index) const {
        std::optional<ParameterValues> found;
        for (const SessionEvent& e : view.events)
            if (const auto* read = std::get_if<event::BlockRead>(&e);
                read && read->readBack && read->block == index)
                found = read->values;
        return found;
    }
};
} // namespace

class SessionWriteTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsGoOutByteForByte();
    void rangeBoundaries_data();
    void rangeBoundaries();
    void firstFailingRowStopsTheChecks();
    void labelOfAFieldThatPassesIsNormalAgain();
    void fieldMadeWrongDuringTheWriteStopsIt();
    void objectNumberEditedDuringTheWriteGoesOutAsFourDigits();
    void intermediateAcknowledgementChangesNothing();
    void secondWriteRestartsFromBlockOne();
    void failedValidationDuringAWriteStopsIt();
    void ringModeWithNoOptionSelected();
    void countedTexts_data();
    void countedTexts();
    void masksAndFlags();
    void errorBoxIsShownOnceWhileTicksGoOn();
    void sameBytesUnderACommaDecimalLocale();
    void phoneNumbersGoOutTrimmed();
    void editMadeDuringTheWrite_data();
    void editMadeDuringTheWrite();
};

void SessionWriteTest::defaultsGoOutByteForByte() {
    Writer w;
    w.write();
    QCOMPARE(w.view.status, QString(" Write... "));
    QCOMPARE(w.session.writeStep(), qint16(1));
    QVERIFY(w.session.readHeldForWrite());
    QVERIFY(w.view.timerEnabled.at(SessionTimer::WritePace));
    QCOMPARE(w.view.texts.at(Field::Obj), QString("0001"));
    QVERIFY(w.view.sent.isEmpty()); // the first frame waits for the first tick
    QVERIFY(w.view.messages.isEmpty());
    w.ticks(21);
    const QList<QByteArray> expected = {
        hex("E2 31 03 33 35 39"), hex("E2 32 03 33 35 39"), hex("E2 33 31 31 30 30 30 31"),
        hex("E2 34 02"),          hex("E2 35 C0 02"),       hex("E2 36 00"),
        hex("E2 37 02"),          hex("E2 38 02"),          hex("E2 39 02"),
        hex("E2 3A 02"),          hex("E2 3B 05"),          hex("E2 3C 05"),
        hex("E2 3D 03 33 35 39"), hex("E2 3E 03 33 35 39"), hex("E2 3F 04"),
        hex("E2 40 00"),          hex("E2 41 00"),          hex("E2 42 00"),
        hex("E2 43 02"),          hex("E2 44 01"),          hex("E2 45 00")};
    QCOMPARE(w.view.sent, expected);
    QCOMPARE(w.session.writeStep(), qint16(22));
    QCOMPARE(w.view.progress, 21);
    // Awaiting the last acknowledgement: ticks send nothing and the bar stays full.
    w.ticks(3);
    QCOMPARE(w.view.sent.size(), 21);
    QCOMPARE(w.view.progress, 21);
    QCOMPARE(w.view.status, QString(" Write... "));
    w.receive("!");
    QCOMPARE(w.session.writeStep(), qint16(0));
    QCOMPARE(w.view.progress, 0);
    QVERIFY(!w.view.timerEnabled.at(SessionTimer::WritePace));
    QCOMPARE(w.view.status, QString(" Read... ")); // the read-back has begun
}

void SessionWriteTest::rangeBoundaries_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("shownAfter");
    const auto row = [](const char* name, Field f, const char* text, bool ok, const char* after = nullptr) {
        QTest::newRow(name) << f << QString(text) << ok << QString(after ? after : (ok ? text : ""));
    };
    row("object 0", Field::Obj, "0", false);
    row("object 1", Field::Obj, "1", true, "0001");
    row("object 8000", Field::Obj, "8000", true, "8000");
    row("object 8001", Field::Obj, "8001", false);
    row("object 12.6", Field::Obj, "12.6", true, "0013");
    row("object 0.5 rounds to 0", Field::Obj, "0.5", false);
    row("object 1.5 rounds to 2", Field::Obj, "1.5", true, "0002");
    row("object blanks around", Field::Obj, " 12 ", true, "0012");
    row("object 9E99", Field::Obj, "9E99", false);
    row("object 1E3", Field::Obj, "1E3", true, "1000");
    row("output 240", Field::Rele, "240", true);
    row("output 241", Field::Rele, "241", false);
    row("output 249", Field::Rele, "249", false);
    row("output 250", Field::Rele, "250", true);
    row("output 251", Field::Rele, "251", false);
    row("AC-TR 4", Field::ACTRsense, "4", false);
    row("AC-TR 5", Field::ACTRsense, "5", true);
    row("AC-OK 4", Field::ACsense, "4", false);
    row("AC-OK 5", Field::ACsense, "5", true);
    row("open 1", Field::OPsense, "1", false);
    row("open 2", Field::OPsense, "2", true);
    row("close 250", Field::CLsense, "250", true);
    row("alarm 251", Field::ALsense, "251", false);
    row("restore 1E9", Field::RSsense, "1E9", false);
    row("ring 1", Field::RingTime, "1", false);
    row("ring 2", Field::RingTime, "2", true);
    row("ring 9", Field::RingTime, "9", true);
    row("station 7", Field::Sys, "7", true);
    row("station 8", Field::Sys, "8", false);
    row("station -1 is no byte", Field::Sys, "-1", false);
    row("format 2", Field::RF, "2", true);
    row("format 3", Field::RF, "3", false);
    row("test 240", Field::Test, "240", true);
    row("test 241", Field::Test, "241", false);
    row("test 2.5 counts as 2", Field::Test, "2.5", true);
    row("servers 4", Field::SRV, "4", true);
    row("servers 0", Field::SRV, "0", true);
    row("servers empty", Field::SRV, "", false);
    row("servers letter", Field::SRV, "a", false);
    row("GSM default", Field::GSMnum, "359", true);
    row("GSM with plus", Field::GSMnum_text, "+359888", true);
    row("GSM empty", Field::GSMnum_3, "", false);
    row("GSM letters", Field::GSMnum_4, "abc", false);
    row("GSM blanks around", Field::GSMnum, " 12 ", true, "12");
    row("GSM exponent", Field::GSMnum, "1e3", false);
    row("GSM negative", Field::GSMnum_3, "-5", false);
    row("GSM line feed", Field::GSMnum_text, "359\n", false);
    row("number with a line feed", Field::Test, "5\n", false);
}

void SessionWriteTest::rangeBoundaries() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(QString, shownAfter);
    Writer w;
    w.view.texts[field] = text;
    w.write();
    QCOMPARE(w.view.texts.at(field), shownAfter);
    QCOMPARE(w.view.labelAlarm.at(field), !passes);
    if (passes) {
        QVERIFY(w.view.messages.isEmpty());
        QCOMPARE(w.session.writeStep(), qint16(1));
        QVERIFY(w.view.timerEnabled.at(SessionTimer::WritePace));
    } else {
        QCOMPARE(w.view.messages, QStringList{"Error parameters!!!"});
        QCOMPARE(w.session.writeStep(), qint16(0));
        QVERIFY(!w.view.timerEnabled.at(SessionTimer::WritePace));
        QCOMPARE(w.view.status, QString(" Program mode "));
        QVERIFY(!w.session.readHeldForWrite());
    }
    QVERIFY(w.view.sent.isEmpty());
}

void SessionWriteTest::firstFailingRowStopsTheChecks() {
    Writer w;
    w.view.texts[Field::Obj] = "12";
    w.view.texts[Field::RF] = "3";
    w.view.texts[Field::Rele] = "245"; // wrong too, but never looked at
    w.view.labelAlarm[Field::Test] = true;
    w.view.labelAlarm[Field::GSMnum] = true;
    w.write();
    QCOMPARE(w.view.texts.at(Field::Obj), QString("0012"));
    QCOMPARE(w.view.texts.at(Field::RF), QString());
    QCOMPARE(w.view.texts.at(Field::Rele), QString("245"));
    QVERIFY(w.view.labelAlarm.at(Field::RF));
    QVERIFY(!w.view.labelAlarm.at(Field::GSMnum));
    QVERIFY(!w.view.labelAlarm.at(Field::Obj));
    QVERIFY(w.view.labelAlarm.at(Field::Test)); // rows after the failing one keep their colour
    QVERIFY(!w.view.labelAlarm.count(Field::Rele));
    QCOMPARE(w.view.messages.size(), 1);
}

void SessionWriteTest::labelOfAFieldThatPassesIsNormalAgain() {
    Writer w;
    w.view.texts[Field::Sys] = "8";
    w.write();
    QVERIFY(w.view.labelAlarm.at(Field::Sys));
    w.view.texts[Field::Sys] = "5";
    w.write();
    QVERIFY(!w.view.labelAlarm.at(Field::Sys));
    QCOMPARE(w.session.writeStep(), qint16(1));
}

void SessionWriteTest::fieldMadeWrongDuringTheWriteStopsIt() {
    Writer w;
    w.write();
    w.ticks(11);
    w.view.texts[Field::ACsense] = "3";
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.size(), 11);
    QCOMPARE(w.view.texts.at(Field::ACsense), QString());
    QCOMPARE(w.view.messages, QStringList{"Error writing EEPROM parameters!!!"});
    QVERIFY(!w.view.timerEnabled.at(SessionTimer::WritePace));
    QVERIFY(!w.view.labelAlarm.at(Field::ACsense)); // no label is coloured here
    // The write is over, and says so: the module holds blocks 1 to 11 of it.
    QCOMPARE(w.session.writeStep(), qint16(0));
    QCOMPARE(w.view.status, QString(" Write ERROR !"));
    QCOMPARE(w.view.progress, 0);
    w.receive("!");
    QCOMPARE(w.session.writeStep(), qint16(0));
    QCOMPARE(w.session.readStep(), qint16(0));
}

void SessionWriteTest::objectNumberEditedDuringTheWriteGoesOutAsFourDigits() {
    Writer w;
    w.write();
    w.ticks(2);
    w.view.texts[Field::Obj] = "7";
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.texts.at(Field::Obj), QString("0007"));
    QCOMPARE(w.view.sent.last(), hex("E2 33 31 31 30 30 30 37"));
}

void SessionWriteTest::intermediateAcknowledgementChangesNothing() {
    Writer w;
    w.write();
    w.ticks(4);
    w.receive("!");
    QCOMPARE(w.session.writeStep(), qint16(5));
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 35 C0 02"));
}

void SessionWriteTest::secondWriteRestartsFromBlockOne() {
    Writer w;
    w.write();
    w.ticks(8);
    w.write();
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.size(), 9);
    QCOMPARE(w.view.sent.last(), hex("E2 31 03 33 35 39"));
    QCOMPARE(w.view.progress, 1);
}

void SessionWriteTest::failedValidationDuringAWriteStopsIt() {
    Writer w;
    w.write();
    w.ticks(21);
    w.view.texts[Field::Test] = "999";
    w.write();
    QVERIFY(!w.view.timerEnabled.at(SessionTimer::WritePace));
    QCOMPARE(w.session.writeStep(), qint16(22));
    // The acknowledgement still ends the write and reads back.
    w.receive("!");
    QCOMPARE(w.session.writeStep(), qint16(0));
    QCOMPARE(w.session.readStep(), qint16(1));
}

void SessionWriteTest::ringModeWithNoOptionSelected() {
    Writer w;
    // The module was read holding ring mode 2, which neither option stands for.
    w.read();
    w.tick(SessionTimer::ReadRequest);
    w.answerUpTo(20);
    w.receive(QByteArray("R\x02#\r", 4));
    w.answerUpTo(kBlockCount + 1);
    w.view.options = {false, false};
    w.writeAt(20);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 44 02"));
    w.view.options = {false, true};
    w.writeAt(20);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 44 00"));
    // The value last written goes again.
    w.view.options = {false, false};
    w.writeAt(20);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 44 00"));
}

void SessionWriteTest::countedTexts_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("APN of 28") << Field::APN << QString(28, 'a') << hex("E2 40 1C") + QByteArray(28, 'a');
    QTest::newRow("empty APN") << Field::APN << QString() << hex("E2 40 00");
    QTest::newRow("abc") << Field::APN << QString("abc") << hex("E2 40 03 61 62 63");
    QTest::newRow("user") << Field::APNun << QString("mvjjde") << hex("E2 41 06 6D 76 6A 6A 64 65");
    QTest::newRow("byte characters") << Field::APNps << QString::fromLatin1("p\xE9") << hex("E2 42 02 70 E9");
    QTest::newRow("GSM with plus") << Field::GSMnum_4 << QString("+359") << hex("E2 3E 04 2B 33 35 39");
    QTest::newRow("GSM of 18") << Field::GSMnum << QString(18, '9') << hex("E2 31 12") + QByteArray(18, '9');
}

void SessionWriteTest::countedTexts() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    Writer w;
    w.view.texts[field] = text;
    int index = 1;
    while (block(index).field != std::optional<Field>(field))
        ++index;
    w.writeAt(index);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent, QList<QByteArray>{frame});
}

void SessionWriteTest::masksAndFlags() {
    Writer w;
    w.view.check9 = {true, false, false, true, false, false, false, true};
    w.view.check8 = {false, false, true, false, false, false, true, false};
    w.view.check10 = true;
    w.writeAt(5);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 35 89 44"));
    w.ticks(15);
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent.last(), hex("E2 45 01"));
    QCOMPARE(w.session.writeStep(), qint16(22));
}

// A value turns wrong during the write: one box, nothing sent, the write stopped, and
// a tick already queued behind the box sends nothing and reports nothing again.
void SessionWriteTest::errorBoxIsShownOnceWhileTicksGoOn() {
    Writer w;
    w.write();
    w.view.texts[Field::GSMnum] = "x";
    w.ticks(4);
    QCOMPARE(w.view.messages, QStringList{"Error writing EEPROM parameters!!!"});
    QVERIFY(w.view.sent.isEmpty());
    QCOMPARE(w.session.writeStep(), qint16(0));
    QVERIFY(!w.timer(SessionTimer::WritePace));
}

// A Bulgarian or German desktop: the C library's LC_NUMERIC writes decimals with a comma.
void SessionWriteTest::sameBytesUnderACommaDecimalLocale() {
    test::CommaDecimalLocale locale;
    ZUVORI_REQUIRE_LOCALE(locale);
    Writer w;
    w.view.texts[Field::Test] = "3.5";
    w.view.texts[Field::Obj] = "12.6";
    w.view.texts[Field::Rele] = "0.6";
    w.view.texts[Field::ALsense] = "1.5e2";
    w.write();
    QVERIFY(w.view.messages.isEmpty());
    QCOMPARE(w.view.texts.at(Field::Obj), QString("0013"));
    w.ticks(kBlockCount);
    QCOMPARE(w.view.sent.at(2), hex("E2 33 31 31 30 30 31 33"));
    QCOMPARE(w.view.sent.at(3), hex("E2 34 04"));
    QCOMPARE(w.view.sent.at(5), hex("E2 36 01"));
    QCOMPARE(w.view.sent.at(8), hex("E2 39 96"));
}

void SessionWriteTest::phoneNumbersGoOutTrimmed() {
    Writer w;
    w.view.texts[Field::GSMnum] = " 0888 ";
    w.write();
    QVERIFY(w.view.messages.isEmpty());
    QCOMPARE(w.view.texts.at(Field::GSMnum), QString("0888"));
    w.tick(SessionTimer::WritePace);
    QCOMPARE(w.view.sent, QList<QByteArray>{hex("E2 31 04 30 38 38 38")});
    // Re-checked at its tick: blanks typed meanwhile go too.
    w.view.texts[Field::GSMnum_3] = "\t+359 ";
    w.ticks(12);
    QCOMPARE(w.view.sent.last(), hex("E2 3D 04 2B 33 35 39"));
}

QTEST_GUILESS_MAIN(SessionWriteTest)
#include "tst_session_write.moc"

// Fields stay editable while the frames go. A block's frame carries what its field
// shows when it leaves: an edit made before that is written and verified; one made
// after it stays the operator's, in its field, and the verification is about what went.
void SessionWriteTest::editMadeDuringTheWrite_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("typedAtMs"); // after "Write par."; block k leaves at k * 500 ms
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<QString>("heldText");  // the field's value in the module afterwards
    QTest::addColumn<QByteArray>("stored"); // what the module stores for its block

    QTest::newRow("GSM_1 before its frame")
        << Field::GSMnum << "359777" << 200 << 20 << "359777" << QByteArray("359777");
    QTest::newRow("GSM_1 after its frame")
        << Field::GSMnum << "359777" << 1200 << 20 << "359" << QByteArray("359");
    QTest::newRow("GSM_1 during the read-back, slow module")
        << Field::GSMnum << "359777" << 12000 << 150 << "359" << QByteArray("359");
    QTest::newRow("APN before its frame")
        << Field::APN << "inet" << 3000 << 20 << "inet" << QByteArray("inet");
    QTest::newRow("APN after its frame") << Field::APN << "inet" << 8200 << 150 << "" << QByteArray();
    QTest::newRow("Test after its frame") << Field::Test << "17" << 2200 << 20 << "2" << QByteArray("\x02");
}

void SessionWriteTest::editMadeDuringTheWrite() {
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(int, typedAtMs);
    QFETCH(int, answerDelayMs);
    QFETCH(QString, heldText);
    QFETCH(QByteArray, stored);
    ModuleOnAClock m;
    m.answerDelayMs = answerDelayMs;
    const int index = parameter(field).block;
    m.write();
    m.runUntil(typedAtMs);
    QVERIFY(m.session.writeStep() != 0 ||
            m.session.readKind() == ReadKind::ReadBack); // the write is still running
    m.view.texts[field] = typed;
    m.runUntil(60000);

    // The module holds what went, and the write is verified against that.
    QCOMPARE(m.module.stored(index), stored);
    QCOMPARE(m.view.status, QString(" Write verified "));
    QVERIFY(m.view.messages.isEmpty());
    // The field still shows what was typed: the read-back replaced nothing.
    QCOMPARE(m.view.texts.at(field), typed);
    // It reported the block as the module holds it.
    const auto reported = m.readBack(index);
    QVERIFY(reported);
    QCOMPARE(reported->text(field), heldText);
}
