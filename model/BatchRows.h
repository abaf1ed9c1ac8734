#pragma once

#include "model/ProvisionLog.h"
#include "model/SitesSheet.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace zuvori {

// The rows of a batch and what has become of each: pending (not yet written, or its
// module skipped, interrupted or lost), failed (pending, but its module failed: no other
// module takes it in this run unless the operator asks to try it again), in hand on a
// port, or verified. Rows are taken in the sheet's order.
class BatchRows {
public:
    explicit BatchRows(QList<SheetRow> rows);

    // The rows a log already has verified (each with the object its row has now) count
    // as verified: a batch picked up again writes only the rest.
    void resumeFrom(const QList<LogRecord>& log);

    // The row the next module is to get, without taking it.
    std::optional<SheetRow> next() const;
    // Takes the next row for a module in hand.
    std::optional<SheetRow> take();
    // The operator tries a failed row again, with the module in hand.
    std::optional<SheetRow> takeAgain(int row);
    // A row's module has ended: verified, or the row is pending again.
    void end(int row, Verdict verdict);
    // The operator sets a pending row aside: no module takes it in this run. Returns
    // whether the row was one to set aside.
    bool setAside(int row);
    // The operator puts a failed or set-aside row back among the pending ones.
    bool putBack(int row);

    bool isVerified(int row) const { return verified_.contains(row); }
    bool hasFailed(int row) const { return failed_.contains(row); }
    bool isSetAside(int row) const { return setAside_.contains(row); }

    // The row verified in this batch whose object a module holds, if any: that module
    // was provisioned already.
    std::optional<int> verifiedRowWithObject(const QString& object) const;
    const SheetRow* row(int row) const;

    int total() const { return int(rows_.size()); }
    int verified() const { return int(verified_.size()); }
    int failed() const { return int(failed_.size()); }
    bool allVerified() const { return verified() == total(); }
    bool anyLeft() const; // a row pending and not in hand
    bool anyInHand() const { return !inHand_.isEmpty(); }

    // "Rows 50: verified 48, failed 1, pending 1"; failed rows are not counted as pending.
    QString endLine() const;

private:
    QList<SheetRow> rows_;
    QSet<int> verified_;
    QSet<int> failed_; // not verified: their last module failed
    QSet<int> inHand_;
    QSet<int> setAside_; // pending, but skipped by the operator in this run
};

} // namespace zuvori
