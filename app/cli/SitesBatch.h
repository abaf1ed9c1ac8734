#pragma once

#include "CliArguments.h"

namespace zuvori {

// provision PORTS TEMPLATE --sites SHEET: the whole sheet checked before anything is
// sent, then one module per pending row on every port at once, each module's end in the
// log and on standard output, the rows' totals at the end. Returns the exit code.
int provisionSites(const CliArguments& arguments, const QString& linkFolder);

} // namespace zuvori
