#pragma once

#include "protocol/SessionOutput.h"

#include <QString>

namespace zuvori {

// The command line's one-line words for what the session says went wrong.
QString readFailureLine(const event::ReadFailed& failed);
QString writeFailureLine(const event::WriteFailed& failed);
QString refusalLine(const event::ValueRefused& refused);

} // namespace zuvori
