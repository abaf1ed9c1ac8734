#pragma once

#include "batch/ModuleJob.h"

namespace zuvori {

// What one module's job came to, in a few words: "verified", "differs: Obj: file 0123,
// module 0001", or why it failed.
QString outcomeText(const ModuleJob::Result& result);

} // namespace zuvori
