#pragma once

#include "CliArguments.h"
#include "batch/ModuleJob.h"
#include "batch/PortArgument.h"

namespace zuvori {

// A command that talks to modules (read, write, compare, provision), checked whole
// before the port is opened: nothing is sent for a bad argument or file.
struct ModuleCommand {
    ModuleJob::Operation operation = ModuleJob::Operation::Read;
    bool provisioning = false; // one module after another, each written
    PortArgument port;
    QString filePath;              // write, compare, provision: the file given
    ParameterValues file;          // its parameters, the rules applied
    std::optional<QString> output; // read -o: where the configuration goes
    int count = -1;                // provision: how many modules; -1 until stopped
    int waitSeconds = 60;          // for each module's reset notice
    bool stayInProgramMode = false;
    bool quiet = false; // no progress on standard error
    bool json = false;  // one JSON object per module on standard output
};

// The module command the arguments name, or nothing when they name none or name it
// wrongly; why is said on standard error (the exit code is then kBadInput).
std::optional<ModuleCommand> moduleCommand(const CliArguments& arguments);

} // namespace zuvori
