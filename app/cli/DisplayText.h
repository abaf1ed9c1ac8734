#pragma once

#include <QString>

namespace zuvori {

// Text from outside (a path, a value a module holds, a platform's words) as it may be
// printed on a terminal: control and format characters appear escaped ("\x1b",
// "\u202e") instead of moving the cursor, recolouring or reordering what follows. Line
// breaks stay when asked for; a tab never does, as it separates the columns of a line.
QString displayText(const QString& text, bool keepLineBreaks = false);

} // namespace zuvori
