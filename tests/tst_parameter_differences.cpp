#include "model/ParameterCatalogue.h"
#include "model/ParameterDifferences.h"
#include "support/DesignDefaults.h"

#include <QTest>

using namespace zuvori;

Q_DECLARE_METATYPE(zuvori::ParameterDifference)

namespace QTest {
template <> inline char* toString(const zuvori::ParameterDifference& d) {
    return qstrdup(
        qPrintable(QStringLiteral("{%1, %2, %3, block %4}").arg(d.name, d.first, d.second).arg(d.block)));
}
} // namespace QTest

namespace {
ParameterValues defaults() {
    return test::designDefaults();
}
} // namespace

class ParameterDifferencesTest : public QObject {
    Q_OBJECT
private slots:
    void sameValuesDifferInNothing();
    void eachDifferenceByName();
    void moduleBytesDiffer_data();
    void moduleBytesDiffer();
    void readBackInTheSameWords_data();
    void readBackInTheSameWords();
};

// Numbers are compared as values, phone numbers without blanks around them.
void ParameterDifferencesTest::sameValuesDifferInNothing() {
    ParameterValues window = defaults();
    window.text(Field::Obj) = "1";       // the module holds "0001"
    window.text(Field::ALsense) = "2.4"; // goes out as 2
    window.text(Field::GSMnum) = " 359 ";
    QCOMPARE(parameterDifferences(window, defaults()), QList<ParameterDifference>());
}

void ParameterDifferencesTest::eachDifferenceByName() {
    ParameterValues window = defaults();
    ParameterValues module = defaults();
    module.text(Field::Obj) = "0042";
    module.text(Field::APN) = "internet";
    module.text(Field::APNps) = "s3cret";
    module.text(Field::GSMnum_4) = "+359888";
    module.flags9 = 0xC0 | 0x10; // GSM-1 for SMS
    module.flags8 = 0x00;        // GPRS off
    module.ringMode = 0;
    module.outputReverse = true;
    const QList<ParameterDifference> expected = {
        {"Obj", "0001", "0042", 3, Field::Obj},
        {"GSM-1 for SMS", "off", "on", 5, std::nullopt},
        {"GPRS/SMS mode", "on", "off", 5, std::nullopt},
        {"GSM_4", "359", "+359888", 14, Field::GSMnum_4},
        {"APN", "", "internet", 16, Field::APN},
        {"Pass", "(hidden)", "(hidden)", 18, Field::APNps},
        {"Ring mode", "RING-ALARM", "RING-RESTORE", 20, std::nullopt},
        {"SMS-OUTPUT REVERSE", "off", "on", 21, std::nullopt},
    };
    QCOMPARE(parameterDifferences(window, module), expected);
}

// What a module holds is compared byte for byte: a value the window or a file would
// show alike is still a difference when the module holds other bytes, and the
// difference shows them.
void ParameterDifferencesTest::moduleBytesDiffer_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("reply"); // what the module answers for the block, after its first byte
    QTest::addColumn<ParameterDifference>("expected");
    QTest::newRow("block 21 holding 02")
        << 21 << QByteArray("\x02")
        << ParameterDifference{"SMS-OUTPUT REVERSE", "off (byte 00)", "byte 02", 21, std::nullopt};
    QTest::newRow("ring mode holding 07")
        << 20 << QByteArray("\x07")
        << ParameterDifference{"Ring mode", "RING-ALARM (byte 01)", "byte 07", 20, std::nullopt};
    QTest::newRow("object stored with a blank")
        << 3 << QByteArray("11 042") << ParameterDifference{"Obj", "0042", " 042", 3, Field::Obj};
    QTest::newRow("another object") << 3 << QByteArray("110001")
                                    << ParameterDifference{"Obj", "0042", "0001", 3, Field::Obj};
}

void ParameterDifferencesTest::moduleBytesDiffer() {
    QFETCH(int, index);
    QFETCH(QByteArray, reply);
    QFETCH(ParameterDifference, expected);
    ParameterValues meant = defaults();
    meant.text(Field::Obj) = "0042"; // object 42
    ParameterValues module = meant;
    module.decode(index, "R" + reply);
    QCOMPARE(parameterDifferences(meant, module), QList<ParameterDifference>{expected});
}

// A write's read-back is told in the words of a comparison: each flag by its name, the
// output reverse as its box shows it, a missing block as such, the password hidden.
void ParameterDifferencesTest::readBackInTheSameWords_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("held"); // empty: the block was not read back
    QTest::addColumn<QList<ParameterDifference>>("expected");
    QTest::newRow("flags") << 5 << QByteArray("\xC0\x02") << QByteArray("\xC0\x03")
                           << QList<ParameterDifference>{{"SMS-OC", "off", "on", 5, std::nullopt}};
    QTest::newRow("output reverse") << 21 << QByteArray(1, 0) << QByteArray(1, 1)
                                    << QList<ParameterDifference>{
                                           {"SMS-OUTPUT REVERSE", "off", "on", 21, std::nullopt}};
    QTest::newRow("password") << 18 << QByteArray("\x03Xw9") << QByteArray("\x03Zq7")
                              << QList<ParameterDifference>{
                                     {"Pass", "(hidden)", "(hidden)", 18, Field::APNps}};
    QTest::newRow("no reply") << 4 << QByteArray("\x02") << QByteArray()
                              << QList<ParameterDifference>{{"Test", "2", "no reply", 4, Field::Test}};
    QTest::newRow("same bytes") << 4 << QByteArray("\x02") << QByteArray("\x02")
                                << QList<ParameterDifference>{};
}

void ParameterDifferencesTest::readBackInTheSameWords() {
    QFETCH(int, index);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, held);
    QFETCH(QList<ParameterDifference>, expected);
    const std::optional<QByteArray> module = held.isEmpty() ? std::nullopt : std::optional<QByteArray>(held);
    QCOMPARE(blockDifferences(index, sent, module), expected);
}

QTEST_GUILESS_MAIN(ParameterDifferencesTest)
#include "tst_parameter_differences.moc"
