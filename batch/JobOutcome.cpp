/*
 * Turns a job's result into the few words of the log: "verified" on success, else its differences
 * joined with "; ", else the job's reason.
 */
#include "batch/JobOutcome.h"

namespace zuvori {

QString outcomeText(const ModuleJob::Result& result) {
    if (result.exitCode == kDone) return QStringLiteral("verified");
    if (!result.differences.isEmpty()) {
        QStringList parts;
        for (const ParameterDifference& d : result.differences)
            parts << QStringLiteral("%1: file %2, module %3").arg(d.name, d.first, d.second);
        return QStringLiteral("differs: ") + parts.join(QStringLiteral("; "));
    }
    return result.why;
}

} // namespace zuvori
