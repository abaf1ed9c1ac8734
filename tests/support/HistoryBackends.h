#pragma once

// The two places a history is kept, for tests that run against both: a SQLite file in a
// folder of their own, and a new database on the PostgreSQL server that scripts/test
// starts (its address in ZUVORI_TEST_POSTGRESQL; without it the server's rows skip).
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace zuvori::test {

inline QString serverAddress() {
    return qEnvironmentVariable("ZUVORI_TEST_POSTGRESQL");
}

// Each test function runs once per row: "embedded" and "server".
inline void historyBackendRows() {
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

inline bool onServer() {
    QFETCH_GLOBAL(bool, server);
    return server;
}

// A connection to the server's database named in the address, for setting up and
// looking into what the tool left there.
class ServerConnection {
public:
    ServerConnection(const QString& address, const QString& database = QString())
        : name_(QStringLiteral("test-%1").arg(QRandomGenerator::global()->generate())) {
        const QUrl url(address);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        QString host = url.host();
        QStringList options;
        for (const QString& item :
             url.query(QUrl::FullyDecoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            if (item.startsWith(QLatin1String("host=")))
                host = item.mid(5);
            else
                options << item;
        }
        db.setHostName(host);
        if (url.port() > 0) db.setPort(url.port());
        db.setUserName(url.userName());
        db.setDatabaseName(database.isEmpty() ? url.path().mid(1) : database);
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open()) qWarning("the test server cannot be reached: %s", qPrintable(db.lastError().text()));
    }
    ~ServerConnection() { QSqlDatabase::removeDatabase(name_); }
    QSqlDatabase db() const { return QSqlDatabase::database(name_); }
    bool exec(const QString& statement) {
        QSqlQuery query(db());
        if (query.exec(statement)) return true;
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }

private:
    QString name_;
};

// An empty history of the row's kind; `location` is what the tool is pointed at.
struct FreshHistory {
    QTemporaryDir dir;
    QString location;
    QString database; // on the server
    explicit FreshHistory(bool server) {
        if (!server) {
            location = dir.filePath(QStringLiteral("zuvori-r5k9/history.sqlite"));
            return;
        }
        database = QStringLiteral("zuvori_test_%1").arg(QRandomGenerator::global()->generate());
        ServerConnection admin(serverAddress());
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(database));
        QUrl url(serverAddress());
        url.setPath(QLatin1Char('/') + database);
        location = url.toString();
    }
    ~FreshHistory() {
        if (database.isEmpty()) return;
        ServerConnection admin(serverAddress());
        admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
    }
};

// A server address whose socket folder is the test's own: empty, it refuses as a closed
// port does; a link to the real server's socket opens it.
struct ServerBehindADoor {
    QTemporaryDir folder;
    QString address;
    QString socket; // the real one
    QString door;
    explicit ServerBehindADoor(const QString& real) {
        QUrl url(real);
        QUrlQuery query(url);
        const QString host = query.queryItemValue("host");
        const QString port = query.queryItemValue("port");
        socket = host + "/.s.PGSQL." + port;
        door = folder.filePath(".s.PGSQL." + port);
        query.removeQueryItem("host");
        query.addQueryItem("host", folder.path());
        url.setQuery(query);
        address = url.toString();
    }
    bool open() const { return QFile::link(socket, door); }
};

} // namespace zuvori::test
