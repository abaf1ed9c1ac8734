#pragma once

#include "JobRunner.h"
#include "batch/ModuleJob.h"
#include "batch/PortArgument.h"
#include "history/JobHistory.h"

namespace zuvori {

struct ModuleCommand;

// The command line's jobs in the history: each module a job reached leaves one record,
// then the outcomes it wraps decide what follows. A history that cannot be written is
// said once on standard error and changes no exit code.
class RecordedOutcomes : public JobOutcomes {
public:
    // `location`: --history's value (empty: the file on this desk).
    RecordedOutcomes(const ModuleCommand& command, const QString& location, const QString& linkFolder,
                     JobOutcomes& outcomes);

    std::optional<int> afterJob(const ModuleJob::Result& result) override;
    int afterInterrupt() override { return outcomes_.afterInterrupt(); }

private:
    const ModuleCommand& command_;
    JobHistory history_;
    QString linkFolder_;
    JobOutcomes& outcomes_;
};

// Keeps one finished job of `command` through `port` in `history` (the site when a
// sheet's row named it); a warning goes to standard error.
void keepCliJob(JobHistory& history, const QString& command, const ModuleJob::Result& result,
                const ParameterValues& file, const PortArgument& port, const QString& linkFolder,
                const QString& site = QString());

// The record of one finished job of `command` (read, write, compare or provision),
// before the history fills in who, when and the module's configuration.
HistoryRecord cliRecord(const QString& command, const ModuleJob::Result& result, const ParameterValues& file);

} // namespace zuvori
