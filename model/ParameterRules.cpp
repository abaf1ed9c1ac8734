/*
 * Applies the rules tying parameters together to values before they go to a module. One rule
 * exists, on the server count, and it edits the values in place and returns a line naming each
 * change.
 */
#include "model/ParameterRules.h"

#include "model/ConfigurationFile.h"
#include "model/FlagCatalogue.h"
#include "model/Numeric.h"

namespace zuvori {

namespace {
constexpr double kMostServers = 4;

QStringList serverCountRule(ParameterValues& values) {
    QString& count = values.text(Field::SRV);
    const auto value = numericValue(count);
    // Leaves alone a count that is no number or lies in 1..4; "0" and "7" go on, and "7" is
    // rewritten as "0".
    if (!value || (*value != 0 && *value <= kMostServers)) return {};
    const QString key = configurationKey(Field::SRV);
    QStringList changed;
    QString said = QStringLiteral("%1 %2:").arg(key, count.trimmed());
    if (count != QLatin1String("0")) {
        count = QStringLiteral("0");
        changed << QStringLiteral("written as 0");
    }
    if (flagSet(values, Flag::Gprs)) {
        setFlag(values, Flag::Gprs, false);
        changed << QStringLiteral("GPRS written off");
    }
    // A count already "0" with GPRS already off keeps the rule, so nothing is reported.
    if (changed.isEmpty()) return {};
    return {said + QLatin1Char(' ') + changed.join(QStringLiteral(", "))};
}
} // namespace

QStringList applyParameterRules(ParameterValues& values) {
    return serverCountRule(values);
}

} // namespace zuvori
