#pragma once

#include "model/ParameterCatalogue.h"

#include <QString>
#include <optional>

namespace zuvori {

// The outcome of one range check on a field's text: the converted value when it passes.
// A phone number passes with no value (it travels as typed).
struct CheckResult {
    bool numeric = false; // the text reads as a number at all
    bool passed = false;
    std::optional<qint64> value;
};

CheckResult checkField(const FieldCheck& check, const QString& text);

// The object number as the module stores it: four digits, leading zeros.
QString fourDigits(qint64 value);

} // namespace zuvori
