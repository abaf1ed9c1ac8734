#pragma once

#include "model/ParameterValues.h"

#include <QString>
#include <optional>

namespace zuvori {

// What "Write par." would refuse in these values, and why, in its own words; nothing
// when a write would send them. A configuration file may hold what a module holds,
// which a write does not always take back (a test period of 245, an empty GSM_1).
std::optional<QString> writeRefusal(const ParameterValues& values);

} // namespace zuvori
