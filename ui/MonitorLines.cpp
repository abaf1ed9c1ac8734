/*
 * Keeps the monitor's lines in a deque for a list view and charges each line its cost() against a
 * byte budget. append() squeezes the new lines and keeps only the newest ones that fit on their
 * own. It then removes the oldest rows to make room, announcing the removal before the insertion
 * so the view stays in step.
 */
#include "ui/MonitorLines.h"

namespace zuvori {

namespace {
// The string's header, its allocation's header, and the slot in the list.
constexpr qsizetype kLineOverhead = qsizetype(sizeof(QString)) + 32;
} // namespace

MonitorLines::MonitorLines(qsizetype byteBudget, QObject* parent)
    : QAbstractListModel(parent), budget_(byteBudget) {}

int MonitorLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant MonitorLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= rows_.size()) return {};
    if (role == Qt::DisplayRole) return rows_[std::size_t(index.row())];
    if (role == Qt::SizeHintRole && rowSize_.isValid()) return rowSize_;
    return {};
}

qsizetype MonitorLines::cost(const QString& line) {
    // Example: a squeezed line of 40 characters costs kLineOverhead + 80 bytes.
    return kLineOverhead + line.capacity() * qsizetype(sizeof(QChar));
}

int MonitorLines::append(QStringList lines) {
    if (lines.isEmpty()) return 0;
    for (QString& line : lines)
        line.squeeze();
    // Lines that would go at once are never shown.
    qsizetype incoming = 0;
    qsizetype first = lines.size();
    // Walks back from the newest line; `first` stops at the oldest incoming line that still fits,
    // so a batch larger than the budget keeps only its tail.
    while (first > 0 && incoming + cost(lines.at(first - 1)) <= budget_)
        incoming += cost(lines.at(--first));
    // The oldest kept lines that make room.
    std::size_t dropped = 0;
    qsizetype freed = 0;
    // Drops rows from the front until what stays plus the incoming lines fits; the returned count
    // covers only these rows, not the incoming lines skipped above.
    while (dropped < rows_.size() && bytes_ - freed + incoming > budget_)
        freed += cost(rows_[dropped++]);
    if (dropped > 0) {
        beginRemoveRows(QModelIndex(), 0, int(dropped) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + qsizetype(dropped));
        bytes_ -= freed;
        endRemoveRows();
    }
    if (first < lines.size()) {
        const int at = int(rows_.size());
        beginInsertRows(QModelIndex(), at, at + int(lines.size() - first) - 1);
        for (qsizetype i = first; i < lines.size(); ++i) {
            rows_.push_back(std::move(lines[i]));
            bytes_ += cost(rows_.back());
        }
        endInsertRows();
    }
    return int(dropped);
}

void MonitorLines::clear() {
    beginResetModel();
    rows_.clear();
    bytes_ = 0;
    endResetModel();
}

QStringList MonitorLines::lines() const {
    QStringList out;
    out.reserve(qsizetype(rows_.size()));
    for (const QString& row : rows_)
        out << row;
    return out;
}

} // namespace zuvori
