#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <QStringList>
#include <deque>

namespace zuvori {

// The line monitor's lines, oldest first, as a list for a view. What it keeps is bounded
// in bytes: the oldest lines go when new ones would pass the budget, so a flood costs
// the same memory as a quiet line.
class MonitorLines : public QAbstractListModel {
public:
    MonitorLines(qsizetype byteBudget, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends lines and drops the oldest beyond the budget; returns how many went.
    int append(QStringList lines);
    void clear();
    QStringList lines() const;
    // What the kept lines take: their characters and what holds each.
    qsizetype keptBytes() const { return bytes_; }
    // What a line costs to keep.
    static qsizetype cost(const QString& line);

    // Every row's size, for a view that takes all rows as high as the first.
    void setRowSize(QSize size) { rowSize_ = size; }

private:
    const qsizetype budget_;
    std::deque<QString> rows_;
    qsizetype bytes_ = 0;
    QSize rowSize_;
};

} // namespace zuvori
