#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace zuvori {

// The schema's versions, oldest first: each step takes a history of the version before
// it to its own. A history of any earlier version is brought up to the newest at open.
inline constexpr int kHistorySchemaVersion = 4;

// How long a history shared by the window and several command-line jobs is waited for
// when another of them holds it; a record is written in milliseconds.
inline constexpr int kHistoryBusyTimeoutMs = 15000;

// Runs `statement`, asking again while SQLite answers that another connection holds the
// file, up to kHistoryBusyTimeoutMs. SQLite's own wait does not cover every such moment:
// switching to the write-ahead journal, or opening while another process sets it up,
// answers "database is locked" at once.
bool execWhileBusy(QSqlQuery& query, const QString& statement);

// The version a history holds (0: none yet); -1 when it cannot be read.
int historySchemaVersion(QSqlDatabase& db);

// Brings the history to kHistorySchemaVersion, one step at a time, each step with its
// version in one transaction, and only one process at a time. Empty when done, else
// why not.
QString migrateHistory(QSqlDatabase& db);

} // namespace zuvori
