#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zuvori {

// The schema's versions, oldest first: each step takes a history of the version before
// it to its own. A history of any earlier version is brought up to the newest at open.
inline constexpr int kHistorySchemaVersion = 2;

// The version a history holds (0: none yet); -1 when it cannot be read.
int historySchemaVersion(QSqlDatabase& db);

// Brings the history to kHistorySchemaVersion, one step at a time, each step with its
// version in one transaction, and only one process at a time. Empty when done, else
// why not.
QString migrateHistory(QSqlDatabase& db);

} // namespace zuvori
