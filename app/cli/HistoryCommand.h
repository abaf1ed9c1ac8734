#pragma once

#include "CliArguments.h"

namespace zuvori {

// `history [--object N] [--since DATE] [--until DATE] [--json]` and
// `history show ID [-o FILE]`: the exit code.
int historyCommand(const CliArguments& arguments);

} // namespace zuvori
