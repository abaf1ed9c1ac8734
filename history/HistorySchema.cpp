#include "history/HistorySchema.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

namespace zuvori {

namespace {
bool isServer(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// The statements of each step, written once for both databases: {id} is the column that
// numbers the records.
QStringList step(int version) {
    switch (version) {
    case 1:
        return {QStringLiteral("CREATE TABLE records (id {id}, time TEXT NOT NULL, surface TEXT NOT NULL, "
                               "job TEXT NOT NULL, port TEXT NOT NULL, device TEXT NOT NULL, "
                               "user_name TEXT NOT NULL, tool_version TEXT NOT NULL, object TEXT NOT NULL, "
                               "verdict TEXT NOT NULL, differences TEXT NOT NULL, "
                               "configuration TEXT NOT NULL)")};
    case 2:
        // The site of a batch sheet, why a job failed, whether a password was set and the
        // check that tells whether it changed; lists by object and by time stay quick.
        return {QStringLiteral("ALTER TABLE records ADD COLUMN site TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("ALTER TABLE records ADD COLUMN detail TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("ALTER TABLE records ADD COLUMN password_set INTEGER"),
                QStringLiteral("ALTER TABLE records ADD COLUMN password_changed INTEGER"),
                QStringLiteral("ALTER TABLE records ADD COLUMN password_check TEXT NOT NULL DEFAULT ''"),
                QStringLiteral("CREATE INDEX records_by_object ON records (object, time)"),
                QStringLiteral("CREATE INDEX records_by_time ON records (time)")};
    case 3:
        // The password checks of the second version were salted digests that a copy of
        // the history could be tried against, guess after guess: they are wiped. The
        // checks are keyed from now on; the next record of such an object cannot tell
        // whether its password changed.
        return {QStringLiteral("UPDATE records SET password_check = '' WHERE password_check <> ''")};
    case 4:
        // Records kept on this desk while a team's server could not be reached, each with
        // the server's address, until they are sent on.
        return {
            QStringLiteral("CREATE TABLE waiting_records (id {id}, server TEXT NOT NULL, time TEXT NOT NULL, "
                           "surface TEXT NOT NULL, job TEXT NOT NULL, port TEXT NOT NULL, "
                           "device TEXT NOT NULL, user_name TEXT NOT NULL, tool_version TEXT NOT NULL, "
                           "object TEXT NOT NULL, site TEXT NOT NULL, verdict TEXT NOT NULL, "
                           "detail TEXT NOT NULL, differences TEXT NOT NULL, configuration TEXT NOT NULL, "
                           "password_set INTEGER, password_changed INTEGER, password_check TEXT NOT NULL)")};
    }
    return {};
}

// SQLITE_BUSY and SQLITE_LOCKED, with their extended forms (the low byte is the code).
bool isBusy(const QSqlError& error) {
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    return number && (code == 5 || code == 6);
}

QString run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (execWhileBusy(query, statement)) return {};
    return QStringLiteral("%1 (%2)").arg(query.lastError().text(), statement.left(60));
}
} // namespace

bool execWhileBusy(QSqlQuery& query, const QString& statement) {
    QElapsedTimer clock;
    clock.start();
    while (!query.exec(statement)) {
        if (!isBusy(query.lastError()) || clock.elapsed() > kHistoryBusyTimeoutMs) return false;
        QThread::msleep(20);
    }
    return true;
}

int historySchemaVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!db.tables().contains(QStringLiteral("schema_version"))) return 0;
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !query.next()) return -1;
    return query.value(0).toInt();
}

QString migrateHistory(QSqlDatabase& db) {
    const bool server = isServer(db);
    // One process migrates; the others wait for it and find the newest version.
    if (QString error = run(db, server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        !error.isEmpty())
        return error;
    const auto fail = [&](const QString& error) {
        run(db, QStringLiteral("ROLLBACK"));
        return error;
    };
    if (server) {
        if (QString error = run(db, QStringLiteral("SELECT pg_advisory_xact_lock(7319019)"));
            !error.isEmpty())
            return fail(error);
    }
    // Looked for first: PostgreSQL would say aloud that it skipped an existing table.
    if (!db.tables().contains(QStringLiteral("schema_version"))) {
        if (QString error = run(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
            !error.isEmpty())
            return fail(error);
    }
    const int found = historySchemaVersion(db);
    if (found < 0) return fail(QStringLiteral("the schema version cannot be read"));
    if (found > kHistorySchemaVersion)
        return fail(QStringLiteral("the history is of a newer version (%1) than this tool knows (%2)")
                        .arg(found)
                        .arg(kHistorySchemaVersion));
    const QString idColumn = server ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                    : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    for (int version = found + 1; version <= kHistorySchemaVersion; ++version) {
        for (QString statement : step(version))
            if (QString error = run(db, statement.replace(QStringLiteral("{id}"), idColumn));
                !error.isEmpty())
                return fail(error);
        if (QString error = run(db, QStringLiteral("DELETE FROM schema_version")); !error.isEmpty())
            return fail(error);
        if (QString error =
                run(db, QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version));
            !error.isEmpty())
            return fail(error);
    }
    return run(db, QStringLiteral("COMMIT"));
}

} // namespace zuvori
