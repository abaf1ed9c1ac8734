#pragma once

#include <QString>

namespace zuvori {

// What the operator is asked before unwritten edits would be lost, in the number's form.
QString discardQuestion(qsizetype changes);     // "Discard 2 unwritten changes?"
QString quitDiscardQuestion(qsizetype changes); // "Quit and discard 2 unwritten changes?"
// A verified write while the window shows edits made after their blocks went:
// "Write verified: 21 blocks as sent; 1 unwritten change made since".
QString verifiedWithEditsSince(int blocks, qsizetype changes);

} // namespace zuvori
