#pragma once

#include "history/HistoryRecord.h"
#include "model/ParameterValues.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuvori {

// The history of jobs, in a SQLite file on this desk or on a team's PostgreSQL server,
// the same schema on both. Opening brings an older schema up to date; a damaged file is
// moved aside and a new history started in its place.
class HistoryStore {
public:
    // `location`: empty for the default file, a file path, or a postgresql:// address.
    explicit HistoryStore(const QString& location = QString());
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    bool isOpen() const { return open_; }
    // Why the history could not be opened, or what opening it had to do (a damaged
    // file moved aside); empty when there is nothing to say.
    QString openNote() const { return openNote_; }
    QString location() const { return location_; }

    // Keeps one job, completed as completedRecord() does. Its id, or none with
    // lastError() saying why.
    std::optional<qint64> add(const HistoryRecord& record, const std::optional<ParameterValues>& module);
    // Keeps a completed record; whether the password changed is told here, against the
    // object's previous record in this history.
    std::optional<qint64> addCompleted(HistoryRecord record);

    // The records kept here while the history server `server` (its address) could not be
    // reached, to be sent on at the next connection: oldest first, each with its
    // password check.
    bool keepWaiting(const QString& server, const HistoryRecord& completed);
    QList<HistoryRecord> waiting(const QString& server);
    int waitingCount(const QString& server);
    bool removeWaiting(qint64 id);

    // Newest first.
    QList<HistoryRecord> records(const HistoryFilter& filter);
    std::optional<HistoryRecord> record(qint64 id);
    // The verdicts the records hold, each once, in order; what a list can be narrowed to.
    QStringList verdicts();
    QString lastError() const { return lastError_; }

private:
    bool openFile(const QString& path);
    bool openServer(const QString& address);
    QString prepareFile(); // empty when the file opens as a sound history
    void moveDamagedFile(const QString& path, const QString& why);

    QString location_;
    QString connection_;
    QSqlDatabase db_;
    bool open_ = false;
    QString openNote_;
    QString lastError_;
};

// What a record lacks filled in: the time, the user, the tool's version; from the
// module's values (if the job read them back) the configuration, the object number,
// whether a password is set and its check under this desk's key.
HistoryRecord completedRecord(HistoryRecord record, const std::optional<ParameterValues>& module);

// The object number as the history keeps it: as a module holds it, four digits where
// it is a number ("42" is kept and looked up as "0042").
QString historyObject(const QString& object);

} // namespace zuvori
