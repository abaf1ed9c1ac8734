#pragma once

#include "model/ParameterCatalogue.h"

#include <QString>
#include <optional>

namespace zuvori {

// The one numeric reading of a field's text, used by the write checks, the server-count
// rule and the payloads alike. Numeric means: as a whole, an optional sign, digits with
// an optional decimal point, an optional exponent, blanks around it; empty is not numeric.
bool isNumeric(const QString& text);

// The text's value, if numeric.
std::optional<double> numericValue(const QString& text);

// Rounded to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// then converted to the width. Empty when the text is not numeric or the rounded value
// does not fit the width (1E9 as a 16-bit value, -1 as a byte).
std::optional<qint64> convertedValue(const QString& text, Width width);

} // namespace zuvori
