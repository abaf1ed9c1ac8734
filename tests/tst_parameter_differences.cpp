#include "model/ParameterCatalogue.h"
#include "model/ParameterDifferences.h"
#include "support/DesignDefaults.h"

#include <QTest>

using namespace zuvori;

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
        {"Obj", "0001", "0042"},
        {"GSM-1 for SMS", "off", "on"},
        {"GPRS/SMS mode", "on", "off"},
        {"GSM_4", "359", "+359888"},
        {"APN", "", "internet"},
        {"Pass", "(hidden)", "(hidden)"},
        {"Ring mode", "RING-ALARM", "RING-RESTORE"},
        {"SMS-OUTPUT REVERSE", "off", "on"},
    };
    QCOMPARE(parameterDifferences(window, module), expected);
}

QTEST_GUILESS_MAIN(ParameterDifferencesTest)
#include "tst_parameter_differences.moc"
