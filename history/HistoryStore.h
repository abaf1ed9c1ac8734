#pragma once

#include "history/HistoryRecord.h"
#include "model/ParameterValues.h"

#include <QSqlDatabase>
#include <QString>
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

    // Keeps one job. What the record lacks is filled in here: the time, the user, the
    // tool's version; from the module's values (if the job read them back) the
    // configuration, the object number and the password's two facts. Its id, or none
    // with lastError() saying why.
    std::optional<qint64> add(HistoryRecord record, const std::optional<ParameterValues>& module);

    // Newest first.
    QList<HistoryRecord> records(const HistoryFilter& filter);
    std::optional<HistoryRecord> record(qint64 id);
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
    QByteArray key_; // this desk's, for the password checks; read at the first record
};

// The object number as the history keeps it: as a module holds it, four digits where
// it is a number ("42" is kept and looked up as "0042").
QString historyObject(const QString& object);

} // namespace zuvori
