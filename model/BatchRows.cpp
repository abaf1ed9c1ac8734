/*
 * Tracks each sheet row of a batch through four sets of row numbers: verified, failed, in hand and
 * set aside; a row in none of them is pending. take marks the first pending row in sheet order as
 * in hand, and end moves it to verified or failed. putBack and takeAgain return failed rows to
 * play.
 */
#include "model/BatchRows.h"

namespace zuvori {

BatchRows::BatchRows(QList<SheetRow> rows) : rows_(std::move(rows)) {}

void BatchRows::resumeFrom(const QList<LogRecord>& log) {
    for (const LogRecord& record : log) {
        if (record.verdict != Verdict::Verified) continue;
        const SheetRow* sheetRow = row(record.row);
        // A verified log record counts only while the row still holds the same object, so a row
        // whose object was edited since then is written again.
        if (sheetRow && sheetRow->values.text(Field::Obj) == record.object) verified_.insert(record.row);
    }
}

std::optional<SheetRow> BatchRows::next() const {
    for (const SheetRow& r : rows_)
        if (!verified_.contains(r.row) && !inHand_.contains(r.row) && !failed_.contains(r.row) &&
            !setAside_.contains(r.row))
            return r;
    return std::nullopt;
}

std::optional<SheetRow> BatchRows::take() {
    const auto taken = next();
    if (taken) inHand_.insert(taken->row);
    return taken;
}

void BatchRows::end(int row, Verdict verdict) {
    inHand_.remove(row);
    if (verdict == Verdict::Verified) {
        verified_.insert(row);
        // Any verdict other than Verified or Failed only removes the row from the in-hand set,
        // leaving it pending.
        failed_.remove(row);
    } else if (verdict == Verdict::Failed) {
        failed_.insert(row);
    }
}

bool BatchRows::setAside(int row) {
    // Failed rows may be set aside as well; only unknown rows and rows verified or in hand are
    // refused.
    if (!this->row(row) || verified_.contains(row) || inHand_.contains(row)) return false;
    setAside_.insert(row);
    return true;
}

bool BatchRows::putBack(int row) {
    if (!failed_.contains(row) && !setAside_.contains(row)) return false;
    failed_.remove(row);
    setAside_.remove(row);
    return true;
}

std::optional<SheetRow> BatchRows::takeAgain(int row) {
    const SheetRow* again = this->row(row);
    if (!again || verified_.contains(row) || inHand_.contains(row)) return std::nullopt;
    failed_.remove(row);
    inHand_.insert(row);
    return *again;
}

std::optional<int> BatchRows::verifiedRowWithObject(const QString& object) const {
    for (const SheetRow& r : rows_)
        if (verified_.contains(r.row) && r.values.text(Field::Obj) == object) return r.row;
    return std::nullopt;
}

const SheetRow* BatchRows::row(int row) const {
    for (const SheetRow& r : rows_)
        if (r.row == row) return &r;
    return nullptr;
}

bool BatchRows::anyLeft() const {
    return next().has_value();
}

QString BatchRows::endLine() const {
    const int pending = total() - verified() - failed();
    return QStringLiteral("Rows %1: verified %2, failed %3, pending %4")
        .arg(total())
        .arg(verified())
        .arg(failed())
        .arg(pending);
}

} // namespace zuvori
