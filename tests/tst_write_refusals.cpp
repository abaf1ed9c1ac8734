// Values a write refuses: on "Write par." (the box names the field and why), and while
// the frames go out; and what a refusal does to a write or read that is running.
#include "model/ParameterCatalogue.h"

#include "support/ProgramModeSession.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::reply;
using Session = zuvori::test::ProgramModeSession;

Q_DECLARE_METATYPE(zuvori::Field)

class WriteRefusalsTest : public QObject {
    Q_OBJECT
private slots:
    void refusalNamesTheFieldAndWhy_data();
    void refusalNamesTheFieldAndWhy();
    void refusedRestartEndsTheRunningWrite();
    void writeEndingUnderTheBoxKeepsItsCaption();
    void readFailingUnderARefusalBoxKeepsItsCaption();
    void valueMadeUnsendableDuringTheWrite_data();
    void valueMadeUnsendableDuringTheWrite();
};

void WriteRefusalsTest::refusalNamesTheFieldAndWhy_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("kept"); // a text stays, to be corrected; a number the module cannot hold goes
    // Outside the range, or no number at all.
    QTest::newRow("object above") << Field::Obj << "8001"
                                  << "Obj: 8001 is outside 1 to 8000" << false;
    QTest::newRow("object rounded to 0") << Field::Obj << "0.4"
                                         << "Obj: 0 is outside 1 to 8000" << false;
    QTest::newRow("output with its extra value") << Field::Rele << "245"
                                                 << "Output: 245 is outside 0 to 240 (or 250)" << false;
    QTest::newRow("ring time") << Field::RingTime << "1"
                               << "Ring Time: 1 is outside 2 to 9" << false;
    QTest::newRow("too wide for its width") << Field::Test << "1E9"
                                            << "Test: 1E9 is outside 0 to 240" << false;
    QTest::newRow("not a number") << Field::Test << " abc "
                                  << "Test: \"abc\" is not a number" << false;
    QTest::newRow("empty") << Field::ACsense << ""
                           << "AC-OK: \"\" is not a number" << false;
    QTest::newRow("not a phone number")
        << Field::GSMnum_3 << "35x"
        << "GSM_3: \"35x\" is not a phone number (digits, with an optional leading \"+\")" << false;
    // A character the module cannot hold.
    QTest::newRow("cyrillic APN")
        << Field::APN << QString::fromUtf8("\u0438\u043d\u0442\u0435\u0440\u043d\u0435\u0442")
        << QString::fromUtf8("APN: the character \"\u0438\" (U+0438) cannot be sent to the module.") << true;
    QTest::newRow("pasted line feed") << Field::APNun << QString("user\n")
                                      << "User: the character U+000A cannot be sent to the module." << true;
    QTest::newRow("reset notice byte")
        << Field::APN << QString("a") + QChar(0xA4)
        << QString::fromUtf8("APN: the character \"\u00a4\" (U+00A4) cannot be sent to the module.") << true;
    QTest::newRow("password names no character")
        << Field::APNps << QString::fromUtf8("pa\u20acs")
        << "Pass: the character at position 3 cannot be sent to the module." << true;
}

// The box of a refused "Write par." says under its text which field and what it allows,
// or which character cannot be sent; the field's label turns red, and nothing goes out.
void WriteRefusalsTest::refusalNamesTheFieldAndWhy() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    QFETCH(bool, kept);
    Session s;
    s.view.texts[field] = text;
    s.write();
    QCOMPARE(s.view.messages, QStringList{"Error parameters!!!"});
    QCOMPARE(s.view.details, QStringList{detail});
    QCOMPARE(s.view.texts.at(field), kept ? text : QString());
    QVERIFY(s.view.labelAlarm.at(field));
    QCOMPARE(s.session.writeStep(), qint16(0));
    QVERIFY(!s.timer(SessionTimer::WritePace));
    s.tick(SessionTimer::WritePace);
    QVERIFY(s.view.sent.isEmpty());
}

// "Write par." again with a wrong field while frames are still going out: the running
// write stops part-way and says so, instead of hanging with its buttons held back.
void WriteRefusalsTest::refusedRestartEndsTheRunningWrite() {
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
void WriteRefusalsTest::writeEndingUnderTheBoxKeepsItsCaption() {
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

// "Write par." is refused while a read runs: the read goes on, and when it fails its
// caption is not painted over by the refusal's " Program mode ".
void WriteRefusalsTest::readFailingUnderARefusalBoxKeepsItsCaption() {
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

void WriteRefusalsTest::valueMadeUnsendableDuringTheWrite_data() {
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
void WriteRefusalsTest::valueMadeUnsendableDuringTheWrite() {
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

QTEST_GUILESS_MAIN(WriteRefusalsTest)
#include "tst_write_refusals.moc"
