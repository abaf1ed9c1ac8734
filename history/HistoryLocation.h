#pragma once

#include <QString>
#include <optional>
#include <variant>

namespace zuvori {

// Where the history is kept when the tool is not pointed elsewhere:
// $XDG_DATA_HOME/zuvori-r5k9/history.sqlite (~/.local/share when unset).
QString defaultHistoryPath();

// A team's PostgreSQL server, as "postgresql://[user@][host][:port]/[database][?key=value&...]"
// names it (the query's keys are libpq's: host for a socket folder, service, sslmode...).
// A password is never taken from it: credentials come from the service and password
// files (PGSERVICEFILE, PGPASSFILE) or the environment, as libpq reads them.
struct ServerLocation {
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString options; // the rest for libpq, "key=value;key=value"
};

bool isServerLocation(const QString& location);

// The server named, or why the name cannot be used.
std::variant<ServerLocation, QString> parseServerLocation(const QString& location);

} // namespace zuvori
