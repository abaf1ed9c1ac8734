/*
 * Ends the program after one module's job, settling the exit code before anything is printed. A
 * successful read is checked with writeRefusal and saved where -o says, and a failed save turns
 * the result into kBadInput. The result is then printed, and any reason and mode note follow on
 * standard error.
 */
#include "OneModule.h"

#include "ConfigurationFiles.h"
#include "Console.h"
#include "ModuleCommand.h"
#include "ResultPrinter.h"
#include "model/ConfigurationFile.h"
#include "protocol/WriteRefusal.h"

namespace zuvori {

OneModule::OneModule(const ModuleCommand& command, ResultPrinter& printer)
    : command_(command), printer_(printer) {}

// The exit code is final before anything is printed.
std::optional<int> OneModule::afterJob(const ModuleJob::Result& finished) {
    // A copy, so the exit code and reason can change without altering the job's own result.
    ModuleJob::Result result = finished;
    QString savedTo;
    bool whySaid = false;
    if (command_.operation == ModuleJob::Operation::Read && result.exitCode == kDone) {
        // Only a warning: the read still ends with kDone.
        if (const auto refusal = writeRefusal(result.module))
            printErr(QStringLiteral("The module holds what a write would refuse: %1").arg(*refusal));
        if (command_.output) {
            if (saveConfigurationFile(*command_.output, writeConfiguration(result.module))) {
                savedTo = *command_.output;
            } else {
                // Why has been said on standard error; a script reads it here.
                result.exitCode = kBadInput;
                result.why = QStringLiteral("%1: the configuration was not saved").arg(*command_.output);
                // Keeps the reason from being printed a second time below.
                whySaid = true;
            }
        }
    }
    printer_.printOne(result, savedTo);
    if (result.exitCode != kDone && !result.why.isEmpty() && !whySaid) printErr(result.why);
    if (!result.modeNote.isEmpty()) printErr(result.modeNote);
    return result.exitCode;
}

int OneModule::afterInterrupt() {
    return kInterrupted;
}

} // namespace zuvori
