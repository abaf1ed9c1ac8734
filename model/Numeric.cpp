#include "model/Numeric.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

namespace zuvori {

namespace {
// \A and \z: the whole text is the number. "$" would also match before a final line
// feed, and "5\n" would pass.
const QRegularExpression& numericPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*\z)"));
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

// A value beyond double's range: infinity for a huge exponent, zero for a tiny one.
double outOfRange(const std::string& number) {
    const bool negative = number.front() == '-';
    const auto exponent = number.find_first_of("eE");
    const bool tiny = exponent != std::string::npos && number.at(exponent + 1) == '-';
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}
} // namespace

bool isNumeric(const QString& text) {
    return numericPattern().match(text).hasMatch();
}

std::optional<double> numericValue(const QString& text) {
    if (!isNumeric(text)) return std::nullopt;
    // from_chars reads the same digits on every desktop: strtod would follow the C
    // library's LC_NUMERIC, which Qt takes from the environment, and stop at the "."
    // under a comma-decimal locale.
    std::string number = text.trimmed().toStdString();
    const std::size_t start = number.front() == '+' ? 1 : 0; // from_chars takes no "+"
    double value = 0;
    const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) return outOfRange(number);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<qint64> convertedValue(const QString& text, Width width) {
    const auto value = numericValue(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const double rounded = std::nearbyint(*value); // the default rounding mode: halves to even
    if (!fits(rounded, width)) return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace zuvori
