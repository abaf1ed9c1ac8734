#pragma once

#include "model/BatchRows.h"

#include <QHash>
#include <QString>

namespace zuvori {

// What an operator watching a batch sees of each row: "pending", "writing 7 of 21",
// "verified in 11.0 s", "failed: what differs" or "skipped" (set aside by the operator).
class RowStates {
public:
    explicit RowStates(const BatchRows& rows) : rows_(rows) {}

    void writing(int row, int blocks);
    // A row's module has ended, as the log has it.
    void ended(const LogRecord& record);
    // The operator has put the row back among the pending ones.
    void forget(int row) { said_.remove(row); }

    QString state(int row) const;

private:
    const BatchRows& rows_;
    QHash<int, QString> said_; // the last word on a row that is not simply pending
};

} // namespace zuvori
