// The status bar about the parameter fields, as the operator meets it: entering a field,
// typing past its length, leaving a value the module will get in another form.
#include "model/Fields.h"
#include "support/ShownDesk.h"
#include "support/WindowDriver.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

using namespace zuvori;
using namespace zuvori::test;

// Lets the data rows carry a Field: QTest::addColumn<Field> and QFETCH(Field, ...) both need the
// type registered as a metatype.
Q_DECLARE_METATYPE(zuvori::Field)

namespace {
// In program mode with the GPRS settings shown: every field takes keys.
struct Desk : ShownDesk {
    // Each test row builds its own Desk, so every row starts from a fresh window; program mode is
    // entered before the GPRS settings action is checked.
    Desk() : ShownDesk(Shown::Active) {
        enterProgramMode();
        action("actionGprsSettings")->setChecked(true);
    }
};
} // namespace

class DeskFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the test of the same name once per row added here, and each row's name appears
    // in the test's report.
    void enteringAFieldSaysWhatItHolds_data();
    void enteringAFieldSaysWhatItHolds();
    void typingCutAtTheLengthIsSaid();
    void aValueTheModuleGetsOtherwiseIsSaid_data();
    void aValueTheModuleGetsOtherwiseIsSaid();
};

void DeskFieldsTest::enteringAFieldSaysWhatItHolds_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("sentence");
    // The sentence gives the range in the field's unit and in seconds: 2 to 250 tenths is 0.2 to
    // 25.0 s.
    QTest::newRow("sense time") << Field::ALsense
                                << QString(
                                       "Alarm sense time: 2\u2013250 tenths of a second (0.2\u201325.0 s)");
    QTest::newRow("AC sense time")
        << Field::ACsense << QString("AC OK sense time: 5\u2013250 tenths of a second (0.5\u201325.0 s)");
    QTest::newRow("ring time") << Field::RingTime
                               << QString("Ring time: 2\u20139 tens of seconds (20\u201390 s)");
    QTest::newRow("object") << Field::Obj << QString("Object number: 1\u20138000, written as four digits");
    QTest::newRow("output period") << Field::Rele << QString("Output period: 0\u2013240, or 250");
    QTest::newRow("phone number") << Field::GSMnum
                                  << QString("GSM 1 telephone number: digits, up to 18 characters");
    QTest::newRow("server count") << Field::SRV << QString("Number of servers: 0\u20134");
    QTest::newRow("password") << Field::APNps << QString("Password: text, up to 13 characters");
}

void DeskFieldsTest::enteringAFieldSaysWhatItHolds() {
    QFETCH(Field, field);
    QFETCH(QString, sentence);
    Desk d;
    // Focus is checked before the sentence, so a failure shows whether the click failed to reach
    // the field or the field was reached but said the wrong thing.
    click(d.field(field));
    QVERIFY(d.field(field)->hasFocus());
    QCOMPARE(d.desk.statusSentence(), sentence);
}

// The box takes what fits and the bar says what it left out, typed or pasted.
void DeskFieldsTest::typingCutAtTheLengthIsSaid() {
    Desk d;
    QLineEdit* alarm = d.field(Field::ALsense);
    // The alarm field takes 3 characters: of "2505", "250" is kept and the leftover "5" is quoted
    // in the sentence.
    typeOver(alarm, "2505");
    QCOMPARE(alarm->text(), QString("250"));
    QCOMPARE(d.desk.statusSentence(),
             QString("Alarm sense time takes at most 3 characters: \"5\" was left out"));

    QLineEdit* phone = d.field(Field::GSMnum);
    click(phone);
    phone->selectAll();
    // 22 digits are pasted over the selected text into an 18-character field: "088812345678901234"
    // is kept and the last 4, "5678", are named as left out.
    QApplication::clipboard()->setText("0888123456789012345678");
    QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(phone->text(), QString("088812345678901234"));
    QCOMPARE(d.desk.statusSentence(),
             QString("GSM 1 telephone number takes at most 18 characters: \"5678\" was left out"));

    // A secret's cut-off end is counted, never shown.
    QLineEdit* password = d.field(Field::APNps);
    click(password);
    password->selectAll();
    // 17 characters pasted into a 13-character field: "Zq7secretPass" stays and only the count, 4,
    // reaches the bar.
    QApplication::clipboard()->setText("Zq7secretPassWORD");
    QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(password->text(), QString("Zq7secretPass"));
    QCOMPARE(d.desk.statusSentence(),
             QString("Password takes at most 13 characters: 4 characters were left out"));
}

void DeskFieldsTest::aValueTheModuleGetsOtherwiseIsSaid_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentence");
    // Shared end of the rounding rows: halves go to the even whole number, so 2.5 becomes 2 and
    // 3.5 becomes 4, while 7.8 simply rounds to 8. The exponent row lacks this end because 2e1 is
    // already whole.
    const QString whole = ": the module takes whole numbers, halves go to the even one";
    QTest::newRow("half down") << Field::ALsense << "2.5"
                               << "Alarm sense time: 2.5 is written as 2" + whole;
    QTest::newRow("half up") << Field::ALsense << "3.5"
                             << "Alarm sense time: 3.5 is written as 4" + whole;
    QTest::newRow("fraction") << Field::Test << "7.8"
                              << "Test period: 7.8 is written as 8" + whole;
    QTest::newRow("exponent") << Field::ALsense << "2e1"
                              << "Alarm sense time: 2e1 is written as 20";
    QTest::newRow("four digits") << Field::Obj << "42"
                                 << "Object number: 42 is written as 0042: the object number has four digits";
    // 300 lies above the field's 250, and the sentence says that the write will refuse it.
    QTest::newRow("out of range") << Field::ALsense << "300"
                                  << "Alarm: 300 is outside 2 to 250; Write par. refuses it";
    // A value that goes as it stands leaves the next field's meaning in view.
    QTest::newRow("as typed") << Field::ALsense << "25"
                              << "Restore sense time: 2\u2013250 tenths of a second (0.2\u201325.0 s)";
}

// Said as the operator leaves the field with Tab, and it stays in view there.
void DeskFieldsTest::aValueTheModuleGetsOtherwiseIsSaid() {
    QFETCH(Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, sentence);
    Desk d;
    typeOver(d.field(field), typed);
    // Tab moves focus to the next field; the value's sentence is said when the field is left, not
    // while typing.
    QTest::keyClick(d.field(field), Qt::Key_Tab);
    QVERIFY(!d.field(field)->hasFocus());
    QCOMPARE(d.desk.statusSentence(), sentence);
    // After a short wait the sentence is read again, so a later event, such as the next field
    // announcing its meaning, must not have replaced it.
    QTest::qWait(20);
    QCOMPARE(d.desk.statusSentence(), sentence);
}

// Builds the application the widgets need and runs every private slot; the .moc include supplies
// the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(DeskFieldsTest)
#include "tst_desk_fields.moc"
