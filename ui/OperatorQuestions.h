#pragma once

#include <QString>

namespace zuvori {

// What the operator is asked before unwritten edits would be lost, in the number's form.
QString discardQuestion(qsizetype changes);     // "Discard 2 unwritten changes?"
QString quitDiscardQuestion(qsizetype changes); // "Quit and discard 2 unwritten changes?"

} // namespace zuvori
