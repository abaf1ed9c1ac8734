#pragma once

#include "model/ParameterValues.h"

namespace zuvori {

// Whether the operator has changed block `index` since the write's frame for it left:
// what the controls show now (`shown`) would go out as other bytes than `sent`, the
// block as the write sent it. A value the module keeps rounded ("2.4" went as 2) and a
// ring mode left unchosen (the last one went again) are no change; a number that no
// longer converts is one.
bool editedAfterSending(int index, const ParameterValues& shown, const ParameterValues& sent);

} // namespace zuvori
