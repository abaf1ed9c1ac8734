/*
 * Turns each finished module job into one HistoryRecord and hands it, with the module's
 * configuration when one was read, to a JobHistory. RecordedOutcomes sits in front of another
 * JobOutcomes: it records the job first, then lets the wrapped object decide whether the run goes
 * on or ends.
 */
#include "CliHistory.h"

#include "Console.h"
#include "ModuleCommand.h"
#include "serial/PortNames.h"

namespace zuvori {

namespace {
// Provisioning wins over the operation. Write, and any value outside the cases, leaves the switch
// and gives "write".
QString commandName(const ModuleCommand& command) {
    if (command.provisioning) return QStringLiteral("provision");
    switch (command.operation) {
    case ModuleJob::Operation::Read:
        return QStringLiteral("read");
    case ModuleJob::Operation::Compare:
        return QStringLiteral("compare");
    case ModuleJob::Operation::Write:
        break;
    }
    return QStringLiteral("write");
}
} // namespace

// The verdict is chosen in order. Interrupted comes first, whatever the exit code. kDone gives
// "read", "same" or "verified" depending on the command, so a provision gives "verified". kDiffers
// gives "differs", and any other code gives "failed".
HistoryRecord cliRecord(const QString& command, const ModuleJob::Result& result,
                        const ParameterValues& file) {
    HistoryRecord record;
    record.surface = QStringLiteral("command line");
    record.job = command;
    record.object = file.text(Field::Obj); // the module's, when it was read
    record.differences = result.differences;
    if (result.interrupted)
        record.verdict = QStringLiteral("interrupted");
    else if (result.exitCode == kDone)
        record.verdict = command == QLatin1String("read")      ? QStringLiteral("read")
                         : command == QLatin1String("compare") ? QStringLiteral("same")
                                                               : QStringLiteral("verified");
    else if (result.exitCode == kDiffers)
        record.verdict = QStringLiteral("differs");
    else
        record.verdict = QStringLiteral("failed");
    record.detail = result.why;
    return record;
}

void keepCliJob(JobHistory& history, const QString& command, const ModuleJob::Result& result,
                const ParameterValues& file, const PortArgument& port, const QString& linkFolder,
                const QString& site) {
    // A job that no module answered did nothing to keep.
    if (!result.started) return;
    HistoryRecord record = cliRecord(command, result, file);
    record.site = site;
    // With a COM number, the port is shown as "COM 3" and the device is where that number leads
    // through linkFolder; otherwise both are the device path.
    record.port = port.comNumber > 0 ? QStringLiteral("COM %1").arg(port.comNumber) : port.device;
    record.device = port.comNumber > 0 ? deviceForPort(port.comNumber, linkFolder) : port.device;
    // The module's configuration is passed only when it was read, so a job that failed before
    // reading keeps none.
    const QString warning =
        history.record(record, result.moduleRead ? std::optional(result.module) : std::nullopt);
    if (!warning.isEmpty()) printErr(warning);
}

RecordedOutcomes::RecordedOutcomes(const ModuleCommand& command, const QString& location,
                                   const QString& linkFolder, JobOutcomes& outcomes)
    : command_(command), history_(location), linkFolder_(linkFolder), outcomes_(outcomes) {}

// Recording comes before the wrapped decision, so the last job is kept even when the wrapped
// outcomes end the run.
std::optional<int> RecordedOutcomes::afterJob(const ModuleJob::Result& result) {
    keepCliJob(history_, commandName(command_), result, command_.file, command_.port, linkFolder_);
    return outcomes_.afterJob(result);
}

} // namespace zuvori
