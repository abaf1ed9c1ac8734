/*
 * Keeps job records in a history that is either a local SQLite file or a PostgreSQL server,
 * through one Qt SQL connection per store. Opening a file creates it readable by its owner only,
 * checks its integrity, switches it to the write-ahead journal and migrates the schema; a file
 * found damaged is renamed aside once and a fresh one is made in its place. A record is written by
 * passing it through completedRecord and then addCompleted, which looks up the object's previous
 * password check and inserts the new row in one transaction. The waiting_records table holds
 * completed records for a server that could not be reached, and kColumns with recordOf fixes the
 * column order that every SELECT of a record shares.
 */
#include "history/HistoryStore.h"

#include "history/HistoryKey.h"
#include "history/HistoryLocation.h"
#include "history/HistorySchema.h"
#include "history/RecordedConfiguration.h"
#include "history/SecretCheck.h"
#include "model/Fields.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace zuvori {

namespace {
// Seconds passed to PostgreSQL as connect_timeout when the server address sets none of its own.
constexpr int kServerConnectSeconds = 10;

// SQLite's own codes for a file that is no database, or a damaged one.
bool isDamage(const QSqlError& error) {
    // The native code is compared as text. Any other failure counts as not damage, so the file is
    // never moved aside for it.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

// The order here is the order of the indices recordOf reads, 0 to 15; waiting() appends
// password_check as index 16. Reordering this list means reordering recordOf too.
const QString kColumns = QStringLiteral(
    "id, time, surface, job, port, device, user_name, tool_version, object, site, verdict, detail, "
    "differences, configuration, password_set, password_changed");

// UTC ISO text with milliseconds has one fixed layout, so comparing the texts in records() and
// sorting by time both follow time order.
QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The effective user's name from the password database, or the USER variable when there is no
// entry or it has no name.
QString userName() {
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// A text column is never NULL: an unknown text is an empty one.
QVariant text(const QString& value) {
    // A null QString would otherwise bind as SQL NULL. An empty QString that is not null passes
    // through as it is.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant optionalBool(const std::optional<bool>& value) {
    // A typed null Int binds as SQL NULL for "unknown", and true or false bind as 1 or 0. boolOf
    // reads these back: NULL gives none, and any nonzero value gives true.
    return value ? QVariant(int(*value)) : QVariant(QMetaType(QMetaType::Int));
}

std::optional<bool> boolOf(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toInt() != 0;
}

// Stored as a compact JSON array of objects with the keys parameter, first, second and block.
// differencesOf reads the array back, and a text that is no JSON array gives an empty list.
QString differencesText(const QList<ParameterDifference>& differences) {
    QJsonArray list;
    for (const ParameterDifference& d : differences)
        list.append(
            QJsonObject{{"parameter", d.name}, {"first", d.first}, {"second", d.second}, {"block", d.block}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<ParameterDifference> differencesOf(const QString& text) {
    QList<ParameterDifference> differences;
    for (const QJsonValue& item : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonObject d = item.toObject();
        // The fifth member is not stored, so it always comes back as none.
        differences.append({d.value("parameter").toString(), d.value("first").toString(),
                            d.value("second").toString(), d.value("block").toInt(), std::nullopt});
    }
    return differences;
}

HistoryRecord recordOf(const QSqlQuery& query) {
    HistoryRecord r;
    r.id = query.value(0).toLongLong();
    // A time text that does not parse gives an invalid QDateTime.
    r.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs).toUTC();
    r.surface = query.value(2).toString();
    r.job = query.value(3).toString();
    r.port = query.value(4).toString();
    r.device = query.value(5).toString();
    r.user = query.value(6).toString();
    r.toolVersion = query.value(7).toString();
    r.object = query.value(8).toString();
    r.site = query.value(9).toString();
    r.verdict = query.value(10).toString();
    r.detail = query.value(11).toString();
    r.differences = differencesOf(query.value(12).toString());
    // A configuration stored as empty text parses to an empty object.
    r.configuration = QJsonDocument::fromJson(query.value(13).toString().toUtf8()).object();
    r.passwordSet = boolOf(query.value(14));
    r.passwordChanged = boolOf(query.value(15));
    return r;
}

// Whether the password changed between two records of an object; unknown when both
// had one and their checks cannot tell (made on different desks, or before the checks
// were keyed).
std::optional<bool> passwordChanged(bool wasSet, bool isSet, const QByteArray& was, const QByteArray& is) {
    // Set before and not now, or the other way round, counts as changed. Neither set gives false.
    // Both set gives the answer of sameSecrets on the two checks, and none when it cannot tell.
    if (wasSet != isSet) return true;
    if (!isSet) return false;
    const auto same = sameSecrets(was, is);
    return same ? std::optional<bool>(!*same) : std::nullopt;
}

// Binds a record to an INSERT into `table` ("records", or "waiting_records" with the
// server it waits for) and runs it; the new row's id is the query's one result.
bool insertInto(QSqlQuery& insert, const QString& table, const HistoryRecord& record,
                const QString& server = QString()) {
    // Values are bound by position, so the order of addBindValue below must match this column
    // list: 16 placeholders for records, 17 with server for waiting_records.
    const bool waiting = !server.isEmpty();
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (time, surface, job, port, device, user_name, tool_version, "
                       "object, site, verdict, detail, differences, configuration, password_set, "
                       "password_changed, password_check%2) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3) RETURNING id")
            .arg(table, waiting ? QStringLiteral(", server") : QString(),
                 waiting ? QStringLiteral(", ?") : QString()));
    insert.addBindValue(timeText(record.time));
    insert.addBindValue(text(record.surface));
    insert.addBindValue(text(record.job));
    insert.addBindValue(text(record.port));
    insert.addBindValue(text(record.device));
    insert.addBindValue(text(record.user));
    insert.addBindValue(text(record.toolVersion));
    insert.addBindValue(text(record.object));
    insert.addBindValue(text(record.site));
    insert.addBindValue(text(record.verdict));
    insert.addBindValue(text(record.detail));
    insert.addBindValue(differencesText(record.differences));
    // An empty configuration is stored as "" rather than "{}".
    insert.addBindValue(
        record.configuration.isEmpty()
            ? text(QString())
            : QString::fromUtf8(QJsonDocument(record.configuration).toJson(QJsonDocument::Compact)));
    insert.addBindValue(optionalBool(record.passwordSet));
    insert.addBindValue(optionalBool(record.passwordChanged));
    // The check's bytes are stored as Latin-1 text; toLatin1 in addCompleted and waiting() turns
    // each character back into the same byte.
    insert.addBindValue(text(QString::fromLatin1(record.passwordCheck)));
    if (waiting) insert.addBindValue(server);
    // Because of RETURNING, the caller must call next() before it can read the new id.
    return insert.exec();
}

// Each store needs its own connection name, because adding a database under a name already in use
// replaces that connection. The counter is atomic so that stores made on different threads do not
// share a name.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("zuvori-history-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

// " 42 " gives "0042". "12345" is too long and "A7" is not all digits, so both are returned
// exactly as given, untrimmed.
QString historyObject(const QString& object) {
    const QString trimmed = object.trimmed();
    bool number = !trimmed.isEmpty() && trimmed.size() <= 4;
    for (const QChar c : trimmed)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return number ? trimmed.rightJustified(4, QLatin1Char('0')) : object;
}

HistoryStore::HistoryStore(const QString& location)
    : location_(location.isEmpty() ? defaultHistoryPath() : location) {
    // open_ is true only when the chosen open succeeds; otherwise openNote_ says why.
    open_ = isServerLocation(location_) ? openServer(location_) : openFile(location_);
}

HistoryStore::~HistoryStore() {
    // connection_ is empty when no connection was ever added, for example when the server address
    // failed to parse. db_ is reset before removeDatabase so that no copy of the connection is
    // still in use when it is removed.
    if (connection_.isEmpty()) return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

bool HistoryStore::openFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.dir().exists()) {
        if (!QDir().mkpath(info.absolutePath())) {
            openNote_ = QStringLiteral("The history's folder %1 cannot be made").arg(info.absolutePath());
            return false;
        }
        // Only a folder made here is restricted to its owner; the rights of an existing folder are
        // left as they are.
        QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // At most two attempts. Damage found on the first moves the file aside and retries on a new
    // file; damage found on the second gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Made here, readable by its owner only: SQLite keeps those rights for its
        // journal files. Another process may have made it a moment before.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        // A new name on each attempt, because moveDamagedFile removed the previous connection.
        connection_ = nextConnectionName();
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        if (!db_.isValid()) {
            openNote_ = QStringLiteral("The history cannot be kept: Qt SQL's SQLite driver is missing "
                                       "(Debian: libqt6sql6-sqlite)");
            return false;
        }
        db_.setDatabaseName(path);
        // This timeout covers the waits SQLite handles itself; execWhileBusy covers the moments it
        // does not.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kHistoryBusyTimeoutMs));
        if (!db_.open()) {
            openNote_ =
                QStringLiteral("The history %1 cannot be opened: %2").arg(path, db_.lastError().text());
            return false;
        }
        const QString damage = prepareFile();
        if (damage.isEmpty()) return true;
        if (damage == QLatin1String("-")) return false; // said in openNote_
        if (attempt > 0) {
            openNote_ = QStringLiteral("The history %1 cannot be used: %2").arg(path, damage);
            return false;
        }
        moveDamagedFile(path, damage);
    }
    return false;
}

// Empty when sound; "-" when it fails for another reason than damage (openNote_ says
// why); otherwise what is wrong with the file.
QString HistoryStore::prepareFile() {
    QSqlQuery check(db_);
    // When the file is sound, quick_check answers a single row "ok". Otherwise its first row, the
    // only one reported here, describes the problem.
    if (!execWhileBusy(check, QStringLiteral("PRAGMA quick_check"))) {
        if (isDamage(check.lastError())) return check.lastError().text();
        openNote_ =
            QStringLiteral("The history %1 cannot be read: %2").arg(location_, check.lastError().text());
        return QStringLiteral("-");
    }
    if (!check.next()) return QStringLiteral("its integrity check gave no answer");
    if (const QString answer = check.value(0).toString(); answer != QLatin1String("ok"))
        return QStringLiteral("integrity check: %1").arg(answer);
    check.finish();
    QSqlQuery wal(db_);
    // Switched only after the check, so that a damaged file is found before its journal mode is
    // changed.
    if (!execWhileBusy(wal, QStringLiteral("PRAGMA journal_mode=WAL"))) {
        if (isDamage(wal.lastError())) return wal.lastError().text();
        openNote_ =
            QStringLiteral("The history %1 cannot be opened: %2").arg(location_, wal.lastError().text());
        return QStringLiteral("-");
    }
    wal.finish();
    // With the write-ahead journal a record survives the process that wrote it being
    // killed; only a power cut may take the last few.
    QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A migration failure is not damage, so the file is kept and the store stays closed.
    if (const QString error = migrateHistory(db_); !error.isEmpty()) {
        openNote_ = QStringLiteral("The history %1 cannot be brought up to date: %2").arg(location_, error);
        return QStringLiteral("-");
    }
    return {};
}

void HistoryStore::moveDamagedFile(const QString& path, const QString& why) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
    // The stamp is the UTC time to the second. If that name is already taken, -2, -3 and so on are
    // added, giving for example history.db.damaged-<stamp>-2.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    QFile::rename(path, aside);
    // The -wal and -shm files are renamed with the file they belong to, under the same new name
    // plus their suffix.
    for (const char* journal : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(journal)))
            QFile::rename(path + QLatin1String(journal), aside + QLatin1String(journal));
    openNote_ = QStringLiteral("The history %1 was damaged (%2): it was moved aside as %3, and a new "
                               "history starts")
                    .arg(path, why.simplified(), aside);
}

bool HistoryStore::openServer(const QString& address) {
    // The result holds either an error text to report or the parsed server location.
    const auto parsed = parseServerLocation(address);
    if (const auto* error = std::get_if<QString>(&parsed)) {
        openNote_ = *error;
        return false;
    }
    const ServerLocation& server = std::get<ServerLocation>(parsed);
    connection_ = nextConnectionName();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    if (!db_.isValid()) {
        openNote_ = QStringLiteral("The history server cannot be used: Qt SQL's PostgreSQL driver is missing "
                                   "(Debian: libqt6sql6-psql)");
        return false;
    }
    db_.setHostName(server.host);
    // A port of zero or less leaves the driver's default port.
    if (server.port > 0) db_.setPort(server.port);
    db_.setDatabaseName(server.database);
    db_.setUserName(server.user);
    QString options = server.options;
    // A connect_timeout set in the address is kept. Otherwise one is appended, with ";" before it
    // when other options exist: "sslmode=require" becomes "sslmode=require;connect_timeout=10".
    if (!options.contains(QLatin1String("connect_timeout=")))
        options += (options.isEmpty() ? QString() : QStringLiteral(";")) +
                   QStringLiteral("connect_timeout=%1").arg(kServerConnectSeconds);
    db_.setConnectOptions(options);
    if (!db_.open()) {
        openNote_ = QStringLiteral("The history server %1 cannot be reached: %2")
                        .arg(address, db_.lastError().text().simplified());
        return false;
    }
    // A server gets no integrity check and is never moved aside; it is only migrated.
    if (const QString error = migrateHistory(db_); !error.isEmpty()) {
        openNote_ = QStringLiteral("The history on %1 cannot be brought up to date: %2").arg(address, error);
        return false;
    }
    return true;
}

HistoryRecord completedRecord(HistoryRecord record, const std::optional<ParameterValues>& module) {
    // Only missing fields are filled in. When a module is given, its object number replaces the
    // one in the record, and in every case the object is normalized by historyObject.
    if (!record.time.isValid()) record.time = QDateTime::currentDateTimeUtc();
    if (record.user.isEmpty()) record.user = userName();
    if (record.toolVersion.isEmpty()) record.toolVersion = QCoreApplication::applicationVersion();
    if (module) {
        record.configuration = recordedConfiguration(*module);
        record.object = module->text(Field::Obj);
        record.passwordSet = secretIsSet(*module);
        record.passwordCheck = secretCheck(*module, historyKey());
    }
    record.object = historyObject(record.object);
    return record;
}

std::optional<qint64> HistoryStore::add(const HistoryRecord& record,
                                        const std::optional<ParameterValues>& module) {
    return addCompleted(completedRecord(record, module));
}

std::optional<qint64> HistoryStore::addCompleted(HistoryRecord record) {
    lastError_.clear();
    if (!open_) {
        lastError_ = openNote_;
        return std::nullopt;
    }
    // On SQLite, BEGIN IMMEDIATE takes the write lock at the start, so no other writer can come
    // between reading the previous record and inserting this one. PostgreSQL gets a plain BEGIN.
    const bool server = db_.driverName() == QLatin1String("QPSQL");
    // The error is taken from the failing query before the rollback; the rollback's own result is
    // ignored.
    const auto fail = [&](const QSqlQuery& query) -> std::optional<qint64> {
        lastError_ = query.lastError().text().simplified();
        QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        return std::nullopt;
    };
    // The object's previous record and this one are read and written as one, so that
    // "changed" compares with the record just before, whoever wrote it.
    QSqlQuery begin(db_);
    if (!execWhileBusy(begin, server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) {
        lastError_ = begin.lastError().text().simplified();
        return std::nullopt;
    }
    // Any passwordChanged passed in is dropped and worked out again here. It stays unknown when
    // passwordSet is unknown or no earlier record of the object says whether a password was set.
    record.passwordChanged.reset();
    if (record.passwordSet) {
        QSqlQuery previous(db_);
        // The newest record by time, with id breaking ties between equal times. Records whose
        // password_set is unknown are skipped.
        previous.prepare(
            QStringLiteral("SELECT password_set, password_check FROM records WHERE object = ? AND "
                           "password_set IS NOT NULL ORDER BY time DESC, id DESC LIMIT 1"));
        previous.addBindValue(record.object);
        if (!previous.exec()) return fail(previous);
        if (previous.next())
            record.passwordChanged =
                passwordChanged(previous.value(0).toInt() != 0, *record.passwordSet,
                                previous.value(1).toString().toLatin1(), record.passwordCheck);
    }
    QSqlQuery insert(db_);
    // next() reaches the row that RETURNING gives back; the insert belongs to the same transaction
    // as the lookup.
    if (!insertInto(insert, QStringLiteral("records"), record) || !insert.next()) return fail(insert);
    const qint64 id = insert.value(0).toLongLong();
    insert.finish();
    QSqlQuery commit(db_);
    if (!commit.exec(QStringLiteral("COMMIT"))) return fail(commit);
    return id;
}

// No transaction and no comparison with earlier records: passwordChanged is worked out again when
// the record is later passed to addCompleted on the server.
bool HistoryStore::keepWaiting(const QString& server, const HistoryRecord& completed) {
    lastError_.clear();
    if (!open_) {
        lastError_ = openNote_;
        return false;
    }
    QSqlQuery insert(db_);
    if (insertInto(insert, QStringLiteral("waiting_records"), completed, server)) return true;
    lastError_ = insert.lastError().text().simplified();
    return false;
}

// Unlike records(), a closed store gives an empty list here and leaves lastError empty. Each
// record's id is its waiting_records row id, the one removeWaiting takes, and ordering by id gives
// the order the records were kept in.
QList<HistoryRecord> HistoryStore::waiting(const QString& server) {
    lastError_.clear();
    QList<HistoryRecord> found;
    if (!open_) return found;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT %1, password_check FROM waiting_records WHERE server = ? ORDER BY id")
            .arg(kColumns));
    query.addBindValue(server);
    if (!query.exec()) {
        lastError_ = query.lastError().text().simplified();
        return found;
    }
    while (query.next()) {
        HistoryRecord record = recordOf(query);
        // recordOf stops at index 15, so the check in the extra column is read separately.
        record.passwordCheck = query.value(16).toString().toLatin1();
        found.append(record);
    }
    return found;
}

int HistoryStore::waitingCount(const QString& server) {
    if (!open_) return 0;
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM waiting_records WHERE server = ?"));
    query.addBindValue(server);
    // 0 both when none wait and when the query fails.
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

bool HistoryStore::removeWaiting(qint64 id) {
    if (!open_) return false;
    QSqlQuery remove(db_);
    remove.prepare(QStringLiteral("DELETE FROM waiting_records WHERE id = ?"));
    remove.addBindValue(id);
    // True whenever the DELETE runs, even if no row had this id.
    return remove.exec();
}

QList<HistoryRecord> HistoryStore::records(const HistoryFilter& filter) {
    lastError_.clear();
    QList<HistoryRecord> found;
    if (!open_) {
        lastError_ = openNote_;
        return found;
    }
    QStringList where;
    QVariantList values;
    // Each filter field that is set adds one condition, joined with AND. The object is normalized
    // the same way it is stored, so "42" finds "0042". since is inclusive and until is exclusive.
    if (!filter.object.isEmpty()) {
        where << QStringLiteral("object = ?");
        values << historyObject(filter.object);
    }
    if (!filter.site.isEmpty()) {
        where << QStringLiteral("site = ?");
        values << filter.site;
    }
    if (!filter.verdict.isEmpty()) {
        where << QStringLiteral("verdict = ?");
        values << filter.verdict;
    }
    if (filter.since.isValid()) {
        where << QStringLiteral("time >= ?");
        values << timeText(filter.since);
    }
    if (filter.until.isValid()) {
        where << QStringLiteral("time < ?");
        values << timeText(filter.until);
    }
    QString sql = QStringLiteral("SELECT %1 FROM records").arg(kColumns);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY time DESC, id DESC");
    // A limit of zero or less means no limit. The number goes into the SQL text; every other value
    // is bound.
    if (filter.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        lastError_ = query.lastError().text().simplified();
        return found;
    }
    while (query.next())
        found.append(recordOf(query));
    return found;
}

std::optional<HistoryRecord> HistoryStore::record(qint64 id) {
    lastError_.clear();
    if (!open_) {
        lastError_ = openNote_;
        return std::nullopt;
    }
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT %1 FROM records WHERE id = ?").arg(kColumns));
    query.addBindValue(id);
    if (!query.exec()) {
        lastError_ = query.lastError().text().simplified();
        return std::nullopt;
    }
    // None both when the id is absent and when the query fails; lastError is empty only in the
    // first case.
    if (!query.next()) return std::nullopt;
    return recordOf(query);
}

QStringList HistoryStore::verdicts() {
    lastError_.clear();
    QStringList found;
    if (!open_) {
        lastError_ = openNote_;
        return found;
    }
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT DISTINCT verdict FROM records ORDER BY verdict"))) {
        lastError_ = query.lastError().text().simplified();
        return found;
    }
    while (query.next())
        if (const QString verdict = query.value(0).toString(); !verdict.isEmpty()) found << verdict;
    return found;
}

} // namespace zuvori
