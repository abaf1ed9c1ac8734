/*
 * Gives the default local history path and turns a postgres address into a ServerLocation. The
 * address is parsed strictly and refused when it carries a password, either before the host or as
 * a query item. Every other query item becomes one key=value entry of a single semicolon-joined
 * options string, and any value that could break that string is refused.
 */
#include "history/HistoryLocation.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace zuvori {

QString defaultHistoryPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path in XDG_DATA_HOME is ignored, as the XDG base directory rules say.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/zuvori-r5k9/history.sqlite");
}

bool isServerLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://")) ||
           location.startsWith(QLatin1String("postgres://"));
}

std::variant<ServerLocation, QString> parseServerLocation(const QString& location) {
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid() || !isServerLocation(location))
        return QStringLiteral("%1: not a postgresql://[user@]host[:port]/database address").arg(location);
    if (!url.password().isEmpty())
        return QStringLiteral("A password in the history's address is never taken: put it in the "
                              "PostgreSQL password file (~/.pgpass or PGPASSFILE) or a service file");
    ServerLocation server;
    server.host = url.host();
    // Gives -1 when the address names no port.
    server.port = url.port(-1);
    server.user = url.userName();
    // Drops the leading slash: "/fleet" gives "fleet", and an address with no path gives an empty
    // name.
    server.database = url.path().mid(1);
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password"))
            return QStringLiteral("A password in the history's address is never taken: put it in the "
                                  "PostgreSQL password file (~/.pgpass or PGPASSFILE) or a service file");
        if (key == QLatin1String("host") && server.host.isEmpty()) {
            server.host = value;
            continue;
        }
        // A semicolon would split the joined options; blanks and quotes are refused along with it.
        if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char(' ')) ||
            value.contains(QLatin1Char('\'')))
            return QStringLiteral("%1: the value of %2 may hold no blank, quote or semicolon")
                .arg(location, key);
        options << key + QLatin1Char('=') + value;
    }
    server.options = options.join(QLatin1Char(';'));
    return server;
}

} // namespace zuvori
