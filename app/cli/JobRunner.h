#pragma once

#include "batch/ModuleJob.h"

#include <optional>

namespace zuvori {

struct ModuleCommand;

// What follows each module's job: the end of the program, or the next module.
class JobOutcomes {
public:
    virtual ~JobOutcomes() = default;
    // The exit code when the program ends with this module; nothing: on to the next.
    virtual std::optional<int> afterJob(const ModuleJob::Result& result) = 0;
    // Ctrl-C or a stop signal while no job runs: the exit code.
    virtual int afterInterrupt() = 0;
};

// Opens the command's port and runs one module's job after another on it, with the
// progress on standard error, until `outcomes` ends the program. Ctrl-C or a stop
// signal ends the running job, which says what it leaves in the module. Returns the
// exit code.
int runModuleJobs(const ModuleCommand& command, const QString& linkFolder, JobOutcomes& outcomes);

} // namespace zuvori
