/*
 * Keeps each row's last progress or result text. state() prefers that text over the row's standing
 * in BatchRows, except for rows set aside, which always read "skipped".
 */
#include "batch/RowStates.h"

#include "model/ParameterCatalogue.h"

namespace zuvori {

void RowStates::writing(int row, int blocks) {
    said_[row] = QStringLiteral("writing %1 of %2").arg(blocks).arg(kBlockCount);
}

void RowStates::ended(const LogRecord& record) {
    switch (record.verdict) {
    case Verdict::Verified:
        // Milliseconds from start to finish, shown as seconds with one decimal: 11 000 ms reads
        // "verified in 11.0 s".
        said_[record.row] = QStringLiteral("verified in %1 s")
                                .arg(double(record.started.msecsTo(record.finished)) / 1000, 0, 'f', 1);
        break;
    case Verdict::Failed:
        said_[record.row] = QStringLiteral("failed: ") + record.differed;
        break;
    case Verdict::Interrupted:
        // With the text gone, state() falls back on what BatchRows says of the row.
        said_.remove(record.row);
        break;
    case Verdict::Skipped: // a module that came again: its row stays verified
        break;
    }
}

QString RowStates::state(int row) const {
    if (rows_.isSetAside(row)) return QStringLiteral("skipped");
    if (rows_.isVerified(row)) return said_.value(row, QStringLiteral("verified"));
    if (rows_.hasFailed(row)) return said_.value(row, QStringLiteral("failed"));
    return said_.value(row, QStringLiteral("pending"));
}

} // namespace zuvori
