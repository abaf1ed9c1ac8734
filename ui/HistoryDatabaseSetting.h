#pragma once

#include <QString>

namespace zuvori {

// Where the window keeps its jobs, as the operator chose it in File -> History
// database... and the desk's settings remember it: empty for the history on this desk,
// else a team's postgresql:// address (never with a password).
QString historyDatabaseSetting();
void setHistoryDatabaseSetting(const QString& location);

// Why `location` cannot be where the window keeps its jobs; empty when it can. Checked
// as the command line checks --history: a postgresql:// address without a password.
QString historyDatabaseRefusal(const QString& location);

} // namespace zuvori
