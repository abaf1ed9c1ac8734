/*
 * Table-driven tests for the model layer. They cover which texts read as numbers, how a number is
 * rounded and range-checked into an integer width, and that a comma-decimal C locale changes
 * neither. They also cover how the phone number check trims and rejects text, which characters
 * cannot be sent, and spot checks of the block table. Each _data slot fills named rows, and QTest
 * runs the slot of the same name once per row; that slot fetches the columns with QFETCH and
 * compares.
 */
#include "model/FieldCheck.h"
#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

#include "support/CommaDecimalLocale.h"

#include <QTest>

using namespace zuvori;

// Lets Width serve as a QTest column type, through addColumn<Width> and QFETCH.
Q_DECLARE_METATYPE(zuvori::Width)

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    // Every row drives both isNumeric and numericValue, so the two must give the same verdict for
    // every text.
    void numericReading_data();
    void numericReading();
    void conversion_data();
    void conversion();
    void blocksShareOneNumbering();
    void sameNumbersUnderACommaDecimalLocale();
    void phoneNumbers_data();
    void phoneNumbers();
    void unsendableCharacters_data();
    void unsendableCharacters();
};

void ModelTest::numericReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    for (const char* yes : {"359", "+359", "-4", "2.5", ".5", "5.", "1E2", "1e-2", " 7 ", "0001"})
        QTest::newRow(yes) << QString(yes) << true;
    // Texts with a comma decimal, a hex prefix, a lone sign or point, an inner blank or trailing
    // letters are rejected; spaces around a number are accepted.
    for (const char* no : {"", " ", "abc", "1,5", "&H10", "1e", "+", ".", "1 2", "12a", "--1", "0x10"})
        QTest::newRow(qPrintable(QString("not [%1]").arg(no))) << QString(no) << false;
    // The whole text is the number: a line feed is no blank, at either end.
    QTest::newRow("5 LF") << QString("5\n") << false;
    QTest::newRow("359 LF") << QString("359\n") << false;
    QTest::newRow("LF 5") << QString("\n5") << false;
    QTest::newRow("5 CR") << QString("5\r") << false;
    // A tab at either end counts as a blank, while a line feed or carriage return leaves the text
    // not numeric.
    QTest::newRow("5 tab") << QString("5\t") << true;
}

void ModelTest::numericReading() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(isNumeric(text), numeric);
    QCOMPARE(numericValue(text).has_value(), numeric);
}

void ModelTest::conversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Width>("width");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("value");
    // Halves round to even: 2.5 goes to 2 and 3.5 to 4, while 12.6 simply rounds to 13.
    QTest::newRow("2.5 to even") << "2.5" << Width::Byte << true << qint64(2);
    QTest::newRow("3.5 to even") << "3.5" << Width::Byte << true << qint64(4);
    QTest::newRow("12.6") << "12.6" << Width::Int32 << true << qint64(13);
    // The range is checked after rounding: -0.4 becomes 0 and fits a byte, while -1 does not.
    QTest::newRow("-0.4 is a byte 0") << "-0.4" << Width::Byte << true << qint64(0);
    QTest::newRow("-1 is no byte") << "-1" << Width::Byte << false << qint64(0);
    QTest::newRow("255 byte") << "255" << Width::Byte << true << qint64(255);
    // A byte ends at 255 and a 16-bit value at 32767; one past either gives no value.
    QTest::newRow("256 byte") << "256" << Width::Byte << false << qint64(0);
    QTest::newRow("1E9 as 16-bit") << "1E9" << Width::Int16 << false << qint64(0);
    QTest::newRow("32767") << "32767" << Width::Int16 << true << qint64(32767);
    QTest::newRow("1E9 as 32-bit") << "1E9" << Width::Int32 << true << qint64(1000000000);
    // 9E99 is a finite double beyond 32 bits, and 9E999 overflows the double itself; both give no
    // value rather than a clamped one.
    QTest::newRow("9E99 as 32-bit") << "9E99" << Width::Int32 << false << qint64(0);
    QTest::newRow("9E999 overflows") << "9E999" << Width::Int32 << false << qint64(0);
    QTest::newRow("not numeric") << "x" << Width::Int32 << false << qint64(0);
}

void ModelTest::conversion() {
    QFETCH(QString, text);
    QFETCH(Width, width);
    QFETCH(bool, fits);
    QFETCH(qint64, value);
    const auto converted = convertedValue(text, width);
    QCOMPARE(converted.has_value(), fits);
    // The value is compared only when the text fits, so the 0 in failing rows is never read.
    if (fits) QCOMPARE(*converted, value);
}

// Qt hands the desktop's locale to the C library; a German or Bulgarian LC_NUMERIC must
// not change what a typed number means.
void ModelTest::sameNumbersUnderACommaDecimalLocale() {
    // The comma-decimal locale stays in force for the rest of this slot, and the rows below repeat
    // results from the plain-locale tables.
    test::CommaDecimalLocale locale;
    ZUVORI_REQUIRE_LOCALE(locale);
    QCOMPARE(numericValue("3.5"), std::optional<double>(3.5));
    QCOMPARE(numericValue("1.5e3"), std::optional<double>(1500.0));
    QCOMPARE(numericValue(" +0.6 "), std::optional<double>(0.6));
    // A comma is still rejected even though the C locale now uses it as the decimal sign.
    QCOMPARE(numericValue("1,5"), std::nullopt);
    QCOMPARE(convertedValue("3.5", Width::Byte), std::optional<qint64>(4));
    QCOMPARE(convertedValue("12.6", Width::Int32), std::optional<qint64>(13));
    QCOMPARE(convertedValue("9E999", Width::Int32), std::nullopt);
}

void ModelTest::phoneNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("shown"); // what the box holds once the check passed
    QTest::newRow("digits") << "0888123456" << true << "0888123456";
    QTest::newRow("international") << "+359888123456" << true << "+359888123456";
    // When the check passes, the blanks or tab around the digits are dropped from what the box
    // holds.
    QTest::newRow("blanks around") << " 12 " << true << "12";
    QTest::newRow("tab around") << "\t12" << true << "12";
    // Only digits with an optional leading plus pass; an exponent, a sign, a point, an inner blank
    // or a trailing line feed fail.
    QTest::newRow("exponent") << "1e3" << false << "";
    QTest::newRow("negative") << "-5" << false << "";
    QTest::newRow("decimal") << "12.5" << false << "";
    QTest::newRow("inner blank") << "0888 123" << false << "";
    QTest::newRow("plus inside") << "359+1" << false << "";
    QTest::newRow("plus alone") << "+" << false << "";
    QTest::newRow("trailing line feed") << "359\n" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void ModelTest::phoneNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(QString, shown);
    // checkFor gives a pointer, and the QVERIFY stops the test before it is dereferenced when the
    // field has no check.
    const FieldCheck* check = checkFor(Field::GSMnum);
    QVERIFY(check);
    const CheckResult result = checkField(*check, text);
    QCOMPARE(result.passed, passes);
    // A passing check with no rewrite leaves the text as typed, hence value_or(text).
    if (passes) QCOMPARE(result.rewrite.value_or(text), shown);
}

void ModelTest::unsendableCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("character"); // -1: the text goes as shown
    QTest::newRow("ascii") << "internet.bg" << -1;
    // Latin-1 letters pass, yet some Latin-1 code points below are reported, so the rule is more
    // than a Latin-1 range test.
    QTest::newRow("latin-1 letters") << QString::fromUtf8("caf\u00e9 \u00fc\u00ff") << -1;
    QTest::newRow("bang is data") << "Secret!1" << -1;
    QTest::newRow("empty") << "" << -1;
    // The first unsendable character is reported, here the first letter, 0x438.
    QTest::newRow("cyrillic") << QString::fromUtf8("\u0438\u043d\u0442\u0435\u0440\u043d\u0435\u0442")
                              << 0x438;
    QTest::newRow("euro sign") << QString::fromUtf8("5\u20ac") << 0x20AC;
    // A character outside the BMP is reported as its whole code point, 0x1F600, not as a surrogate
    // half.
    QTest::newRow("emoji") << QString::fromUtf8("a\U0001F600") << 0x1F600;
    QTest::newRow("line feed") << "apn\nx" << 0x0A;
    QTest::newRow("tab") << "a\tb" << 0x09;
    QTest::newRow("NUL") << QString(QChar(0)) << 0x00;
    QTest::newRow("DEL") << "a\x7f" << 0x7F;
    QTest::newRow("C1 control") << QString(QChar(0x85)) << 0x85;
    QTest::newRow("reset notice byte") << QString(QChar(0xA4)) << 0xA4;
    QTest::newRow("confirmation byte") << QString("x") + QChar(0xC2) << 0xC2;
}

void ModelTest::unsendableCharacters() {
    QFETCH(QString, text);
    QFETCH(int, character);
    const auto found = unsendableCharacter(text);
    // -1 stands for none found, so the two cases share one comparison.
    QCOMPARE(found ? int(*found) : -1, character);
    // The description holds the code point as U+ and at least four uppercase hex digits, for
    // example U+000A, U+20AC or U+1F600.
    if (found) QVERIFY(describeCharacter(*found).contains(QString::asprintf("U+%04X", character)));
}

void ModelTest::blocksShareOneNumbering() {
    // Spot checks against the wire table: the shape of each reply and where it goes.
    QCOMPARE(block(1).field, std::optional<Field>(Field::GSMnum));
    QCOMPARE(block(3).shape, Shape::Identity);
    QCOMPARE(block(5).shape, Shape::TwoMasks);
    QCOMPARE(block(12).field, std::optional<Field>(Field::ACsense));
    QCOMPARE(block(14).field, std::optional<Field>(Field::GSMnum_4));
    QVERIFY(block(14).phoneNumber);
    QVERIFY(!block(16).phoneNumber);
    QCOMPARE(block(19).field, std::optional<Field>(Field::RingTime));
    QCOMPARE(block(20).holder, Holder::RingMode);
    QCOMPARE(block(21).holder, Holder::OutputReverse);
    // Each block's index equals its position, from 1 through kBlockCount, so the numbering starts
    // at 1.
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(block(k).index, k);
}

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
