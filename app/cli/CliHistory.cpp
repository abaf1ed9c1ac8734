#include "CliHistory.h"

#include "Console.h"
#include "ModuleCommand.h"
#include "serial/PortNames.h"

namespace zuvori {

namespace {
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

RecordedOutcomes::RecordedOutcomes(const ModuleCommand& command, const QString& location,
                                   const QString& linkFolder, JobOutcomes& outcomes)
    : command_(command), history_(location),
      port_(command.port.comNumber > 0 ? QStringLiteral("COM %1").arg(command.port.comNumber)
                                       : command.port.device),
      device_(command.port.comNumber > 0 ? deviceForPort(command.port.comNumber, linkFolder)
                                         : command.port.device),
      outcomes_(outcomes) {}

std::optional<int> RecordedOutcomes::afterJob(const ModuleJob::Result& result) {
    // A job that no module answered did nothing to keep.
    if (result.started) {
        HistoryRecord record = cliRecord(commandName(command_), result, command_.file);
        record.port = port_;
        record.device = device_;
        const QString warning =
            history_.record(record, result.moduleRead ? std::optional(result.module) : std::nullopt);
        if (!warning.isEmpty()) printErr(warning);
    }
    return outcomes_.afterJob(result);
}

} // namespace zuvori
