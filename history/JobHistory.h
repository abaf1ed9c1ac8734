#pragma once

#include "history/HistoryStore.h"

#include <memory>

namespace zuvori {

// What the window and the command line keep their jobs with: one job, one record. A
// history that cannot be written costs one warning, never the job's result. A team's
// server that cannot be reached costs one warning too: the record waits in the history
// on this desk and is sent on at the next job that reaches the server.
class JobHistory {
public:
    // `location` as HistoryStore takes it; the history is opened at the first record.
    explicit JobHistory(const QString& location = QString());
    ~JobHistory();

    // Keeps the job. What to tell the operator, once each: a damaged history moved
    // aside, a history that cannot be written, a server that cannot be reached (and
    // then, at each record kept for it, how many wait), records sent on to it; empty when
    // there is nothing to say.
    QString record(const HistoryRecord& record, const std::optional<ParameterValues>& module);

    // How many records wait on this desk for the server, as last known.
    int waiting() const { return waiting_; }

private:
    QString recordOnServer(const HistoryRecord& completed);
    QString keepWaiting(const HistoryRecord& completed, const QString& why);
    QString sendWaiting();
    HistoryStore* desk();

    QString location_;
    std::unique_ptr<HistoryStore> store_;
    std::unique_ptr<HistoryStore> desk_; // where records wait for the server
    bool openSaid_ = false;
    bool failureSaid_ = false;
    bool unreachableSaid_ = false;
    bool mayHaveWaiting_ = true;
    int waiting_ = 0;
};

} // namespace zuvori
