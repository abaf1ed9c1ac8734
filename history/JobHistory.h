#pragma once

#include "history/HistoryStore.h"

#include <memory>

namespace zuvori {

// What the window and the command line keep their jobs with: one job, one record. A
// history that cannot be written costs one warning, never the job's result.
class JobHistory {
public:
    // `location` as HistoryStore takes it; the history is opened at the first record.
    explicit JobHistory(const QString& location = QString());
    ~JobHistory();

    // Keeps the job. What to warn the operator of, once each: a damaged history moved
    // aside, or a history that cannot be written; empty when there is nothing to say.
    QString record(const HistoryRecord& record, const std::optional<ParameterValues>& module);

private:
    QString location_;
    std::unique_ptr<HistoryStore> store_;
    bool openSaid_ = false;
    bool failureSaid_ = false;
};

} // namespace zuvori
