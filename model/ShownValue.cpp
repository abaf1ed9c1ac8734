#include "model/ShownValue.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

namespace zuvori {

QString shownValue(Field field, const QString& text) {
    const Parameter& p = parameter(field);
    if (p.secret) return text.isEmpty() ? QStringLiteral("not set") : QStringLiteral("set");
    if (p.unit.tenths == 0) return text;
    const auto value = convertedValue(text, p.width);
    // Only a quantity inside its range has a unit: the one value allowed beside it is a
    // setting of the module's.
    if (!value || *value < p.min || *value > p.max) return text;
    const qint64 tenths = *value * p.unit.tenths;
    const QString number = p.unit.tenths % 10 == 0
                               ? QString::number(tenths / 10)
                               : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return number + QLatin1Char(' ') + QString::fromLatin1(p.unit.symbol);
}

} // namespace zuvori
