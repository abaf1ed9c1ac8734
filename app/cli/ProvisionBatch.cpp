/*
 * Counts a provisioning batch's modules and decides after each job whether the batch goes on. A
 * lost port ends it with kPortFailed, a module that never started is simply waited for again, and
 * a started one is counted and printed. The totals go to standard error at every end.
 */
#include "ProvisionBatch.h"

#include "Console.h"
#include "ResultPrinter.h"

namespace zuvori {

ProvisionBatch::ProvisionBatch(int count, bool quiet, ResultPrinter& printer)
    : remaining_(count), quiet_(quiet), printer_(printer) {}

std::optional<int> ProvisionBatch::afterJob(const ModuleJob::Result& result) {
    if (result.exitCode == kPortFailed) {
        printErr(result.why);
        if (!result.modeNote.isEmpty()) printErr(result.modeNote);
        sayTotals();
        return kPortFailed;
    }
    // Nothing is counted for a job that never started, so printInBatch numbers only started
    // modules.
    if (!result.started) {
        if (!result.modeNote.isEmpty()) printErr(result.modeNote);
        if (result.interrupted) {
            sayTotals();
            return exitCode();
        }
        // No module came within --wait: the batch waits on.
        if (!quiet_) printErr(result.why + QStringLiteral("; still waiting"));
        return std::nullopt;
    }
    ++written_;
    if (result.interrupted)
        ++stopped_;
    else if (result.exitCode == kDone)
        ++verified_;
    else
        ++failed_;
    printer_.printInBatch(result, written_);
    if (!result.modeNote.isEmpty()) printErr(result.modeNote);
    if (result.interrupted) {
        sayTotals();
        // An interrupted module ends the batch with that job's own exit code, not the batch's.
        return result.exitCode;
    }
    // A remaining_ of -1 never reaches 0, so an unbounded batch runs on; a count of 3 ends after
    // the third started module.
    if (remaining_ > 0 && --remaining_ == 0) {
        sayTotals();
        return exitCode();
    }
    if (!quiet_) printErr(QStringLiteral("Next module: connect and reset it"));
    return std::nullopt;
}

int ProvisionBatch::afterInterrupt() {
    sayTotals();
    return exitCode();
}

void ProvisionBatch::sayTotals() const {
    QString line =
        QStringLiteral("Written %1, verified %2, failed %3").arg(written_).arg(verified_).arg(failed_);
    if (stopped_ > 0) line += QStringLiteral(", interrupted %1").arg(stopped_);
    printErr(line);
}

} // namespace zuvori
