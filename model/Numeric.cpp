#include "model/Numeric.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace zuvori {

namespace {
const QRegularExpression& numericPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*$)"));
    return pattern;
}

bool fits(double value, Width width) {
    switch (width) {
    case Width::Byte:
        return value >= 0 && value <= 255;
    case Width::Int16:
        return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case Width::Int32:
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    case Width::None:
        break;
    }
    return true;
}
} // namespace

bool isNumeric(const QString& text) {
    return numericPattern().match(text).hasMatch();
}

std::optional<double> numericValue(const QString& text) {
    if (!isNumeric(text)) return std::nullopt;
    // The pattern has already checked the form; strtod takes the same C-locale syntax
    // and gives infinity, not failure, for an exponent too large.
    const QByteArray ascii = text.trimmed().toLatin1();
    return std::strtod(ascii.constData(), nullptr);
}

std::optional<qint64> convertedValue(const QString& text, Width width) {
    const auto value = numericValue(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double rounded = std::nearbyint(*value); // the default rounding mode: halves to even
    if (!fits(rounded, width)) return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace zuvori
