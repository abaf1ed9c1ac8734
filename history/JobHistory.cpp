/*
 * Records each job into the configured history, opening a new HistoryStore whenever the current
 * one is not open. For a server location, a record the server cannot take is kept in
 * waiting_records of the desk's default file, and a later job that reaches the server first sends
 * those records on, oldest first. The *Said_ flags make each kind of message appear only once;
 * unreachableSaid_ is cleared again after a successful send. mayHaveWaiting_ starts true so that
 * the first job that reaches the server checks the desk.
 */
#include "history/JobHistory.h"

#include "history/HistoryLocation.h"

#include <QFileInfo>

namespace zuvori {

namespace {
QString joined(const QString& first, const QString& second) {
    // Joins the two messages with a newline, leaving out an empty one.
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QLatin1Char('\n') + second;
}

QString recordsWaiting(int count, const QString& server) {
    return count == 1 ? QStringLiteral("1 record waits on this desk for the history server %1").arg(server)
                      : QStringLiteral("%1 records wait on this desk for the history server %2")
                            .arg(count)
                            .arg(server);
}
} // namespace

JobHistory::JobHistory(const QString& location) : location_(location) {}

JobHistory::~JobHistory() = default;

QString JobHistory::record(const HistoryRecord& record, const std::optional<ParameterValues>& module) {
    // A history that could not be opened is tried again at the next job: a server may
    // be back, a full disk have room.
    if (!store_ || !store_->isOpen()) store_ = std::make_unique<HistoryStore>(location_);
    const HistoryRecord completed = completedRecord(record, module);
    // A server address that fails to parse takes the local path. There the closed store's
    // addCompleted fails and its open note is reported once as the reason the job was not kept.
    if (isServerLocation(location_) && std::holds_alternative<ServerLocation>(parseServerLocation(location_)))
        return recordOnServer(completed);
    QString said;
    // The open note is told only while the store is open, which means a damaged file was moved
    // aside; a closed store's note reaches the operator through lastError instead.
    if (store_->isOpen() && !store_->openNote().isEmpty() && !openSaid_) {
        openSaid_ = true;
        said = store_->openNote();
    }
    if (store_->addCompleted(completed)) return said;
    if (failureSaid_) return said;
    failureSaid_ = true;
    return joined(said, QStringLiteral("The job was not kept in the history (%1); its result stands")
                            .arg(store_->lastError()));
}

QString JobHistory::recordOnServer(const HistoryRecord& completed) {
    if (!store_->isOpen()) return keepWaiting(completed, store_->openNote());
    // Records that are waiting are sent before the new one, so the server receives them in the
    // order they were made.
    const QString sent = mayHaveWaiting_ ? sendWaiting() : QString();
    if (store_->addCompleted(completed)) return sent;
    // Reached a moment ago: the connection may have gone since.
    return joined(sent, keepWaiting(completed, store_->lastError()));
}

QString JobHistory::keepWaiting(const HistoryRecord& completed, const QString& why) {
    HistoryStore* here = desk();
    // failureSaid_ is shared with record(), so across both paths at most one "not kept" warning
    // appears.
    if (!here->keepWaiting(location_, completed)) {
        if (failureSaid_) return {};
        failureSaid_ = true;
        return QStringLiteral(
                   "The job was not kept in the history (%1; nor on this desk: %2); its result stands")
            .arg(why, here->isOpen() ? here->lastError() : here->openNote());
    }
    mayHaveWaiting_ = true;
    // The first record kept gives the full warning; each later one gives only the new count.
    waiting_ = here->waitingCount(location_);
    if (unreachableSaid_) return recordsWaiting(waiting_, location_);
    unreachableSaid_ = true;
    return QStringLiteral("%1: the job is kept on this desk and sent on when the server can be reached; %2")
        .arg(why, recordsWaiting(waiting_, location_));
}

// Oldest first, each taken off this desk once the server has it; what is left when the
// server fails waits for the next time.
QString JobHistory::sendWaiting() {
    mayHaveWaiting_ = false;
    // Without this check, opening the desk store would create the default file just to find it
    // empty.
    if (!desk_ && !QFileInfo::exists(defaultHistoryPath())) return {}; // nothing ever waited here
    HistoryStore* here = desk();
    int sent = 0;
    for (const HistoryRecord& record : here->waiting(location_)) {
        if (!store_->addCompleted(record)) break;
        // Taken off the desk, by its waiting_records id, only after the server has accepted it.
        here->removeWaiting(record.id);
        ++sent;
    }
    waiting_ = here->waitingCount(location_);
    if (sent == 0) return {};
    // After a successful send, the next time the server cannot be reached gives the full warning
    // again.
    unreachableSaid_ = false;
    QString said =
        sent == 1
            ? QStringLiteral("1 record kept on this desk was sent on to the history server %1").arg(location_)
            : QStringLiteral("%1 records kept on this desk were sent on to the history server %2")
                  .arg(sent)
                  .arg(location_);
    if (waiting_ > 0) said += QStringLiteral("; ") + recordsWaiting(waiting_, location_);
    return said;
}

HistoryStore* JobHistory::desk() {
    // Reopened when it is not open, as store_ is in record().
    if (!desk_ || !desk_->isOpen()) desk_ = std::make_unique<HistoryStore>(defaultHistoryPath());
    return desk_.get();
}

} // namespace zuvori
