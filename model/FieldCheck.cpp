#include "model/FieldCheck.h"

#include "model/Numeric.h"

namespace zuvori {

CheckResult checkField(const FieldCheck& check, const QString& text) {
    CheckResult result;
    result.numeric = isNumeric(text);
    if (!result.numeric) return result;
    if (check.width == Width::None) {
        result.passed = true;
        return result;
    }
    // A value too wide for its conversion fails like one out of range.
    result.value = convertedValue(text, check.width);
    if (!result.value) return result;
    const qint64 v = *result.value;
    result.passed = (v >= check.min && v <= check.max) || (check.alsoAllowed >= 0 && v == check.alsoAllowed);
    return result;
}

QString fourDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

} // namespace zuvori
