#pragma once

#include <QString>

namespace zuvori {

// `diff FILE1 FILE2`: what differs between two configuration files, as a write of each
// would send it (the rules applied), one parameter a line or, with `json`, one object.
// Exit code kDone when they are the same, kDiffers when not, kBadInput for a file that
// cannot be read.
int diffFiles(const QString& first, const QString& second, bool json);

} // namespace zuvori
