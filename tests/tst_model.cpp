#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

#include <QTest>

using namespace zuvori;

Q_DECLARE_METATYPE(zuvori::Width)

class ModelTest : public QObject {
    Q_OBJECT
private slots:
    void numericReading_data();
    void numericReading();
    void conversion_data();
    void conversion();
    void blocksShareOneNumbering();
};

void ModelTest::numericReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    for (const char* yes : {"359", "+359", "-4", "2.5", ".5", "5.", "1E2", "1e-2", " 7 ", "0001"})
        QTest::newRow(yes) << QString(yes) << true;
    for (const char* no : {"", " ", "abc", "1,5", "&H10", "1e", "+", ".", "1 2", "12a", "--1", "0x10"})
        QTest::newRow(qPrintable(QString("not [%1]").arg(no))) << QString(no) << false;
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
    QTest::newRow("2.5 to even") << "2.5" << Width::Byte << true << qint64(2);
    QTest::newRow("3.5 to even") << "3.5" << Width::Byte << true << qint64(4);
    QTest::newRow("12.6") << "12.6" << Width::Int32 << true << qint64(13);
    QTest::newRow("-0.4 is a byte 0") << "-0.4" << Width::Byte << true << qint64(0);
    QTest::newRow("-1 is no byte") << "-1" << Width::Byte << false << qint64(0);
    QTest::newRow("255 byte") << "255" << Width::Byte << true << qint64(255);
    QTest::newRow("256 byte") << "256" << Width::Byte << false << qint64(0);
    QTest::newRow("1E9 as 16-bit") << "1E9" << Width::Int16 << false << qint64(0);
    QTest::newRow("32767") << "32767" << Width::Int16 << true << qint64(32767);
    QTest::newRow("1E9 as 32-bit") << "1E9" << Width::Int32 << true << qint64(1000000000);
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
    if (fits) QCOMPARE(*converted, value);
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
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(block(k).index, k);
}

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
