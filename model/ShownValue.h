#pragma once

#include "model/Fields.h"

#include <QString>

namespace zuvori {

// A parameter's value as a person reads it outside the window: in the unit of its row
// (a sense time of 25 is "2.5 s", a ring time of 2 is "20 s"), and a secret only as
// "set" or "not set". Written with a decimal point whatever the locale, so a record
// reads the same on every desk. Text that is not a number in range is shown as it is.
QString shownValue(Field field, const QString& text);

} // namespace zuvori
