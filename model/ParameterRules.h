#pragma once

#include "model/ParameterValues.h"

#include <QStringList>

namespace zuvori {

// The rules that tie one parameter to another. They hold wherever values go to a
// module (the window's boxes, an opened file, the command line's writes), so one
// configuration puts the same bytes into a module from every surface.
//
// The server count: no server (0, or a count above the 4 a module can use, which
// becomes 0) means no reporting over GPRS, so the GPRS flag goes off. A count of 1 to
// 4 never turns it on; a text that is no number is left to the write's checks.
//
// Applies the rules to `values`; says each value a rule changed, in the file's words:
// "serverCount 0: GPRS written off". Nothing when the values keep the rules already.
QStringList applyParameterRules(ParameterValues& values);

} // namespace zuvori
