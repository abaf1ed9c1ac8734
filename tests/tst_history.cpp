// The history itself, on a SQLite file and on a PostgreSQL server alike: what a record
// keeps, what it never keeps, lists, many writers at once, a damaged file, and a
// history of the schema's first version.
#include "history/HistoryKey.h"
#include "history/HistorySchema.h"
#include "history/HistoryStore.h"
#include "history/JobHistory.h"
#include "history/RecordedConfiguration.h"
#include "history/SecretCheck.h"
#include "model/ConfigurationFile.h"
#include "support/DesignDefaults.h"
#include "support/HistoryBackends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrlQuery>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// Unlike any other value a record holds.
const QString kPassword = QStringLiteral("Zq7-gprs-secret");

ParameterValues module(const QString& object, const QString& password = QString()) {
    ParameterValues values = designDefaults();
    values.text(Field::Obj) = object;
    values.text(Field::APNps) = password;
    return values;
}

HistoryRecord job(const QString& kind, const QString& verdict) {
    HistoryRecord record;
    record.surface = QStringLiteral("command line");
    record.job = kind;
    record.port = QStringLiteral("COM 1");
    record.device = QStringLiteral("/dev/ttyS0");
    record.verdict = verdict;
    return record;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { historyBackendRows(); }
    void init() {
        if (onServer() && serverAddress().isEmpty())
            QSKIP("no PostgreSQL server (scripts/test starts one and names it in ZUVORI_TEST_POSTGRESQL)");
    }
    void aRecordKeepsWhatTheJobDid();
    void theCheckIsAKeyedDigest();
    void theHistoryHoldsNothingToGuessAgainst();
    void anotherDesksRecordCannotTell();
    void saltedChecksOfTheSecondVersionAreWiped();
    void passwordFacts_data();
    void passwordFacts();
    void listsFilterNewestFirst();
    void thePasswordIsNeverStored();
    void twoProcessesWritingAtOnceLoseNothing();
    void aProcessKilledDuringAJobLosesNoFinishedJob();
    void versionOneHistoryIsBroughtUpToDate();
    void aHistoryThatCannotBeWrittenCostsOneWarning();
    void anUnreachableServerGetsItsRecordsLater();
    void damagedFileIsMovedAside_data();
    void damagedFileIsMovedAside();
    void theFileIsItsOwners();
    void aPasswordInTheAddressIsRefused();
};

void HistoryTest::aRecordKeepsWhatTheJobDid() {
    FreshHistory fresh(onServer());
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    HistoryRecord written = job("compare", "differs");
    written.site = QStringLiteral("Bakery, 4 Main St");
    written.differences = {{"Alarm", "2", "120", 9, std::nullopt}};
    ParameterValues values = module("123", kPassword);
    values.text(Field::APN) = QStringLiteral("internet");
    const auto id = store.add(written, values);
    QVERIFY2(id, qPrintable(store.lastError()));
    const auto read = store.record(*id);
    QVERIFY(read);
    QCOMPARE(read->id, *id);
    QCOMPARE(read->surface, QString("command line"));
    QCOMPARE(read->job, QString("compare"));
    QCOMPARE(read->port, QString("COM 1"));
    QCOMPARE(read->device, QString("/dev/ttyS0"));
    QCOMPARE(read->object, QString("0123")); // as the module holds it
    QCOMPARE(read->site, QString("Bakery, 4 Main St"));
    QCOMPARE(read->verdict, QString("differs"));
    QCOMPARE(read->differences.size(), 1);
    QCOMPARE(read->differences.at(0).name, QString("Alarm"));
    QCOMPARE(read->differences.at(0).second, QString("120"));
    QCOMPARE(read->differences.at(0).block, 9);
    QVERIFY(!read->user.isEmpty());
    QCOMPARE(read->time.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(read->time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    QCOMPARE(read->passwordSet, std::optional<bool>(true));
    QCOMPARE(read->passwordChanged, std::optional<bool>()); // no earlier record of the object
    // The configuration in the file's keys, all but the password's.
    QCOMPARE(read->configuration.value("object").toInt(), 123);
    QCOMPARE(read->configuration.value("apn").toString(), QString("internet"));
    QVERIFY(!read->configuration.contains("apnPassword"));
    const auto restored = valuesOfRecordedConfiguration(read->configuration);
    QVERIFY(restored);
    ParameterValues expected = values;
    expected.text(Field::Obj) = QStringLiteral("0123");
    expected.text(Field::APNps).clear();
    QCOMPARE(*restored, expected);
    // A job that read nothing back keeps no configuration and knows nothing of a password.
    HistoryRecord failed = job("write", "failed");
    failed.object = QStringLiteral("77");
    failed.detail = QStringLiteral("No answer from the module (block 4)");
    const auto failedId = store.add(failed, std::nullopt);
    QVERIFY(failedId);
    const auto failedRead = store.record(*failedId);
    QCOMPARE(failedRead->object, QString("0077"));
    QCOMPARE(failedRead->detail, QString("No answer from the module (block 4)"));
    QVERIFY(failedRead->configuration.isEmpty());
    QCOMPARE(failedRead->passwordSet, std::optional<bool>());
    QVERIFY(!store.record(*failedId + 1));
}

// HMAC-SHA256 under the key, over the password and a NUL, with the key's name (the
// HMAC of a fixed text, first 8 bytes): worked out with another implementation
// (Python's hmac).
void HistoryTest::theCheckIsAKeyedDigest() {
    if (onServer()) QSKIP("nothing of the server's");
    QByteArray key;
    for (char b = 0; b < 32; ++b)
        key += b;
    const QByteArray known = "f68d12aff49cd470."
                             "58f7d361f2cf950173b3ff2158e3d06066a6db19949db06249fb0149dd413d79";
    QCOMPARE(secretCheck(module("1", kPassword), key), known);
    QCOMPARE(secretCheck(module("1", kPassword), key), secretCheck(module("1", kPassword), key));
    QCOMPARE(sameSecrets(secretCheck(module("1", kPassword + "x"), key), known), std::optional<bool>(false));
    QCOMPARE(sameSecrets(secretCheck(module("2", kPassword), key), known), std::optional<bool>(true));
    // Another desk's key: its checks say nothing of this one's.
    QByteArray other = key;
    other[0] = 'x';
    QCOMPARE(sameSecrets(secretCheck(module("1", kPassword), other), known), std::optional<bool>());
    QCOMPARE(sameSecrets(QByteArray(), known), std::optional<bool>());
    QCOMPARE(secretCheck(module("1"), key), QByteArray());
    QCOMPARE(secretCheck(module("1", kPassword), QByteArray()), QByteArray());
}

// The passwords an object's modules held, record after record ("-": a job that read
// nothing back), and what the last record says.
void HistoryTest::passwordFacts_data() {
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<std::optional<bool>>("set");
    QTest::addColumn<std::optional<bool>>("changed");
    using B = std::optional<bool>;
    QTest::newRow("first record, set") << QStringList{"abc"} << B(true) << B();
    QTest::newRow("first record, none") << QStringList{""} << B(false) << B();
    QTest::newRow("the same again") << QStringList{"abc", "abc"} << B(true) << B(false);
    QTest::newRow("another") << QStringList{"abc", "abd"} << B(true) << B(true);
    QTest::newRow("set, then none") << QStringList{"abc", ""} << B(false) << B(true);
    QTest::newRow("none, then set") << QStringList{"", "abc"} << B(true) << B(true);
    QTest::newRow("none twice") << QStringList{"", ""} << B(false) << B(false);
    QTest::newRow("back to the first") << QStringList{"abc", "xyz", "abc"} << B(true) << B(true);
    QTest::newRow("a failed job between") << QStringList{"abc", "-", "abc"} << B(true) << B(false);
}

void HistoryTest::passwordFacts() {
    QFETCH(QStringList, passwords);
    QFETCH(std::optional<bool>, set);
    QFETCH(std::optional<bool>, changed);
    FreshHistory fresh(onServer());
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    // Another object's password between them changes nothing.
    QVERIFY(store.add(job("read", "read"), module("0500", "other")));
    std::optional<qint64> last;
    for (const QString& password : passwords) {
        HistoryRecord record = job("write", "verified");
        record.object = QStringLiteral("0042");
        last = password == QLatin1String("-") ? store.add(record, std::nullopt)
                                              : store.add(record, module("0042", password));
        QVERIFY2(last, qPrintable(store.lastError()));
    }
    const auto read = store.record(*last);
    QCOMPARE(read->passwordSet, set);
    QCOMPARE(read->passwordChanged, changed);
}

void HistoryTest::listsFilterNewestFirst() {
    FreshHistory fresh(onServer());
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    const QDateTime march = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    struct Row {
        int day;
        const char* object;
        const char* verdict;
        const char* site;
    };
    const Row rows[] = {{0, "0123", "verified", "Bakery"},
                        {3, "0124", "differs", "Bakery"},
                        {5, "0123", "same", ""},
                        {9, "0123", "failed", "Pharmacy"}};
    for (const Row& row : rows) {
        HistoryRecord record = job("write", row.verdict);
        record.time = march.addDays(row.day);
        record.object = row.object;
        record.site = row.site;
        QVERIFY(store.add(record, std::nullopt));
    }
    const auto days = [&](const HistoryFilter& filter) {
        QList<qint64> found;
        for (const HistoryRecord& r : store.records(filter))
            found << march.daysTo(r.time);
        return found;
    };
    QCOMPARE(days({}), (QList<qint64>{9, 5, 3, 0}));
    HistoryFilter byObject;
    byObject.object = QStringLiteral("123");
    QCOMPARE(days(byObject), (QList<qint64>{9, 5, 0}));
    HistoryFilter bySite;
    bySite.site = QStringLiteral("Bakery");
    QCOMPARE(days(bySite), (QList<qint64>{3, 0}));
    HistoryFilter byVerdict;
    byVerdict.verdict = QStringLiteral("differs");
    QCOMPARE(days(byVerdict), (QList<qint64>{3}));
    HistoryFilter range;
    range.since = march.addDays(3);
    range.until = march.addDays(9);
    QCOMPARE(days(range), (QList<qint64>{5, 3}));
    range.object = QStringLiteral("0123");
    range.limit = 1;
    QCOMPARE(days(range), (QList<qint64>{5}));
}

// Not in the file, its journals, or anything the server hands back.
void HistoryTest::thePasswordIsNeverStored() {
    FreshHistory fresh(onServer());
    {
        HistoryStore store(fresh.location);
        QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
        for (int n = 0; n < 3; ++n) {
            HistoryRecord record = job("read", "read");
            record.differences = {{"GPRS password", "(hidden)", "(hidden)", 18, std::nullopt}};
            QVERIFY(store.add(record, module("0042", kPassword)));
        }
        if (!onServer()) {
            // While open, with the records in the write-ahead journal.
            for (const char* suffix : {"", "-wal", "-shm"})
                QVERIFY2(!fileBytes(fresh.location + suffix).contains(kPassword.toUtf8()), suffix);
        }
    }
    if (onServer()) {
        ServerConnection look(serverAddress(), fresh.database);
        QSqlQuery query(look.db());
        QVERIFY(query.exec("SELECT * FROM records"));
        int rows = 0;
        while (query.next()) {
            ++rows;
            for (int c = 0; c < query.record().count(); ++c)
                QVERIFY(!query.value(c).toString().contains(kPassword));
        }
        QCOMPARE(rows, 3);
        return;
    }
    const QByteArray bytes = fileBytes(fresh.location);
    QVERIFY(bytes.contains("\"apn\"")); // the records are there, in plain bytes
    QVERIFY(!bytes.contains(kPassword.toUtf8()));
    QVERIFY(!bytes.contains(kPassword.toUtf8().toHex()));
    QVERIFY(!bytes.contains(kPassword.toUtf8().toBase64()));
}

namespace {
// Every text the history's records hold, as a copy of it (a backup, the team's server)
// would give them away.
QByteArray everythingKept(const FreshHistory& fresh) {
    if (!onServer()) {
        QByteArray bytes;
        for (const char* suffix : {"", "-wal"})
            bytes += fileBytes(fresh.location + suffix);
        return bytes;
    }
    ServerConnection look(serverAddress(), fresh.database);
    QSqlQuery query(look.db());
    if (!query.exec("SELECT * FROM records")) return {};
    QByteArray all;
    while (query.next())
        for (int c = 0; c < query.record().count(); ++c)
            all += query.value(c).toString().toUtf8() + '\n';
    return all;
}

QByteArray hmacHex(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex();
}
} // namespace

// A copy of the history gives nothing a guess at a weak password could be tried against:
// not the password, no plain digest of it, no digest under a key anyone could know; the
// check it keeps is keyed with the desk's key, which lives apart, readable by its owner.
void HistoryTest::theHistoryHoldsNothingToGuessAgainst() {
    FreshHistory fresh(onServer());
    const QByteArray weak = "1234";
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    for (int n = 0; n < 2; ++n)
        QVERIFY(store.add(job("read", "read"), module("0042", QString::fromLatin1(weak))));
    const QByteArray kept = everythingKept(fresh);
    QVERIFY(kept.contains("0042"));
    const QByteArray secret = weak + '\0';
    const QList<QByteArray> guessable{
        weak,
        QCryptographicHash::hash(weak, QCryptographicHash::Sha256).toHex(),
        QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex(),
        QCryptographicHash::hash(secret, QCryptographicHash::Sha1).toHex(),
        QCryptographicHash::hash(secret, QCryptographicHash::Md5).toHex(),
        hmacHex(QByteArray(), secret),
        hmacHex(QByteArray(32, '\0'), secret),
    };
    for (const QByteArray& guess : guessable)
        QVERIFY2(!kept.contains(guess), guess.constData());
    // What it keeps is the desk's key's HMAC, and the key is not in the history.
    QFile keyFile(historyKeyPath());
    QVERIFY2(keyFile.open(QIODevice::ReadOnly), qPrintable(historyKeyPath()));
    const QByteArray key = keyFile.readAll();
    QCOMPARE(key.size(), 32);
    QCOMPARE(keyFile.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!historyKeyPath().startsWith(QFileInfo(fresh.location).absolutePath()));
    QVERIFY2(kept.contains(hmacHex(key, secret)), kept.right(400).constData());
    QVERIFY(!kept.contains(key.toHex()));
    QVERIFY(!kept.contains(key));
}

// Two desks of a team keep their records on one server, each with its own key: a record
// after another desk's cannot tell whether the password changed, and says so (unknown).
void HistoryTest::anotherDesksRecordCannotTell() {
    FreshHistory fresh(onServer());
    const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir otherDesk;
    HistoryRecord record = job("read", "read");
    {
        HistoryStore store(fresh.location);
        QVERIFY2(store.add(record, module("0042", "abc")), qPrintable(store.lastError()));
    }
    qputenv("XDG_CONFIG_HOME", otherDesk.path().toUtf8());
    std::optional<qint64> other;
    {
        HistoryStore store(fresh.location);
        other = store.add(record, module("0042", "abc"));
    }
    qputenv("XDG_CONFIG_HOME", ownConfig);
    QVERIFY(other);
    HistoryStore store(fresh.location);
    QCOMPARE(store.record(*other)->passwordSet, std::optional<bool>(true));
    QCOMPARE(store.record(*other)->passwordChanged, std::optional<bool>());
    // Whether one is set at all is known on any desk.
    const auto none = store.add(record, module("0042"));
    QCOMPARE(store.record(*none)->passwordChanged, std::optional<bool>(true));
}

// A history of the second version kept salted digests of the password: they go at the
// migration, and the object's next record cannot tell whether its password changed.
void HistoryTest::saltedChecksOfTheSecondVersionAreWiped() {
    FreshHistory fresh(onServer());
    const QString salted = QStringLiteral("000102030405060708090a0b0c0d0e0f:"
                                          "08e40c4b031f22bdac2398e7295296676e0fc7596608242023477be66615fa71");
    {
        HistoryStore store(fresh.location);
        QVERIFY(store.add(job("read", "read"), module("0042", kPassword)));
    }
    {
        std::unique_ptr<ServerConnection> server;
        QSqlDatabase db;
        if (onServer()) {
            server = std::make_unique<ServerConnection>(serverAddress(), fresh.database);
            db = server->db();
        } else {
            db = QSqlDatabase::addDatabase("QSQLITE", "version2");
            db.setDatabaseName(fresh.location);
            QVERIFY(db.open());
        }
        QSqlQuery query(db);
        QVERIFY(query.exec("UPDATE records SET password_check = '" + salted + "'"));
        QVERIFY(query.exec("UPDATE schema_version SET version = 2"));
        QVERIFY(query.exec("DROP TABLE waiting_records")); // of a later version
        query.finish();
        if (!onServer()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("version2");
        }
    }
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    // The records as the server or SQLite hand them back (SQLite's file may hold a
    // replaced row's old bytes until its page is reused).
    {
        std::unique_ptr<ServerConnection> server;
        QSqlDatabase db;
        if (onServer()) {
            server = std::make_unique<ServerConnection>(serverAddress(), fresh.database);
            db = server->db();
        } else {
            db = QSqlDatabase::addDatabase("QSQLITE", "version3");
            db.setDatabaseName(fresh.location);
            QVERIFY(db.open());
        }
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT password_check FROM records") && query.next());
        QCOMPARE(query.value(0).toString(), QString());
    }
    QSqlDatabase::removeDatabase("version3");
    const auto next = store.add(job("read", "read"), module("0042", kPassword));
    QCOMPARE(store.record(*next)->passwordSet, std::optional<bool>(true));
    QCOMPARE(store.record(*next)->passwordChanged, std::optional<bool>());
}

void HistoryTest::twoProcessesWritingAtOnceLoseNothing() {
    FreshHistory fresh(onServer());
    QProcess first, second;
    for (auto [process, tag] : {std::pair{&first, "first"}, std::pair{&second, "second"}}) {
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(HISTORY_WRITER_PATH), {fresh.location, "500", tag});
    }
    for (QProcess* process : {&first, &second}) {
        QVERIFY(process->waitForFinished(240000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    HistoryStore store(fresh.location);
    const QList<HistoryRecord> records = store.records({});
    QCOMPARE(records.size(), 1000);
    QSet<QString> ports;
    QSet<qint64> ids;
    for (const HistoryRecord& r : records) {
        ports << r.port;
        ids << r.id;
    }
    QCOMPARE(ports.size(), 1000);
    QCOMPARE(ids.size(), 1000);
    QVERIFY(ports.contains("first-0") && ports.contains("first-499") && ports.contains("second-499"));
}

// A job's process killed outright (SIGKILL) while it keeps records, one after another:
// the history opens as it was, with every record the process had finished keeping.
void HistoryTest::aProcessKilledDuringAJobLosesNoFinishedJob() {
    FreshHistory fresh(onServer());
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(HISTORY_WRITER_PATH), {fresh.location, "100000", "killed"});
    QVERIFY(writer.waitForStarted());
    QByteArray said;
    while (said.count('\n') < 200 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        said += writer.readAllStandardOutput();
    }
    QCOMPARE(writer.state(), QProcess::Running);
    writer.kill(); // SIGKILL
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    said += writer.readAllStandardOutput();
    QSet<QString> finished;
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("kept ")) finished << QString::fromLatin1(line.mid(5));
    QVERIFY(finished.size() >= 200);

    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    QCOMPARE(store.openNote(), QString()); // nothing damaged, nothing moved aside
    QSet<QString> kept;
    for (const HistoryRecord& r : store.records({}))
        kept << r.port;
    QVERIFY(kept.contains(finished));
    // At most the record being kept when the process died is there beyond them.
    QVERIFY2(kept.size() <= finished.size() + 1, qPrintable(QString::number(kept.size() - finished.size())));
    QVERIFY(store.add(job("read", "read"), module("0042")));
    if (!onServer())
        QCOMPARE(QDir(QFileInfo(fresh.location).absolutePath()).entryList({"*.damaged-*"}).size(), 0);
}

void HistoryTest::versionOneHistoryIsBroughtUpToDate() {
    FreshHistory fresh(onServer());
    if (onServer()) {
        QFile script(QStringLiteral(ZUVORI_TESTS_DIR "/data/history-v1.sql"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        ServerConnection setUp(serverAddress(), fresh.database);
        for (QString statement : QString::fromUtf8(script.readAll()).split(";\n", Qt::SkipEmptyParts)) {
            QStringList lines = statement.split('\n');
            lines.removeIf([](const QString& line) { return line.startsWith("--") || line.isEmpty(); });
            if (!lines.isEmpty())
                QVERIFY(setUp.exec(lines.join('\n').replace("{id}", "BIGSERIAL PRIMARY KEY")));
        }
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(fresh.location).absolutePath()));
        QVERIFY(QFile::copy(QStringLiteral(ZUVORI_TESTS_DIR "/data/history-v1.sqlite"), fresh.location));
        QFile::setPermissions(fresh.location, QFile::ReadOwner | QFile::WriteOwner);
    }
    HistoryStore store(fresh.location);
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    QCOMPARE(store.openNote(), QString());
    const QList<HistoryRecord> old = store.records({});
    QCOMPARE(old.size(), 2);
    QCOMPARE(old.at(0).job, QString("compare"));
    QCOMPARE(old.at(0).user, QString("petar"));
    QCOMPARE(old.at(0).differences.at(0).name, QString("Alarm"));
    QCOMPARE(old.at(1).verdict, QString("verified"));
    QCOMPARE(old.at(1).time, QDateTime(QDate(2026, 3, 2), QTime(8, 15), Qt::UTC));
    QCOMPARE(old.at(1).site, QString());
    QCOMPARE(old.at(1).passwordSet, std::optional<bool>()); // the first version did not know
    const auto values = valuesOfRecordedConfiguration(old.at(1).configuration);
    QVERIFY(values);
    QCOMPARE(values->text(Field::GSMnum), QString("359888123456"));
    // It takes new records with the new columns; the old ones number on.
    HistoryRecord record = job("read", "read");
    record.site = QStringLiteral("Bakery");
    const auto id = store.add(record, module("0123", "abc"));
    QVERIFY2(id, qPrintable(store.lastError()));
    QCOMPARE(*id, 3);
    QCOMPARE(store.record(*id)->site, QString("Bakery"));
    HistoryFilter byObject;
    byObject.object = QStringLiteral("123");
    QCOMPARE(store.records(byObject).size(), 3);
}

void HistoryTest::aHistoryThatCannotBeWrittenCostsOneWarning() {
    QTemporaryDir dir;
    // On a server, the history on this desk cannot be made either.
    const QByteArray ownData = qgetenv("XDG_DATA_HOME");
    QFile blocker(dir.filePath("zuvori-r5k9"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    const QString location = onServer() ? QStringLiteral("postgresql://nobody@127.0.0.1:1/history")
                                        : dir.filePath("zuvori-r5k9/history.sqlite");
    JobHistory history(location);
    const QString first = history.record(job("read", "read"), module("0042"));
    const QString second = history.record(job("read", "read"), module("0042"));
    qputenv("XDG_DATA_HOME", ownData);
    QVERIFY2(first.contains("was not kept in the history") && first.endsWith("its result stands"),
             qPrintable(first));
    QVERIFY2(first.contains(onServer() ? "cannot be reached" : "cannot be made"), qPrintable(first));
    QCOMPARE(second, QString());
}

// A team's server that refuses at a job's start: the record waits on this desk, the
// operator is warned once and told how many wait; the next job that reaches the server
// sends them on, oldest first, and whether a password changed is still told.
void HistoryTest::anUnreachableServerGetsItsRecordsLater() {
    if (!onServer()) QSKIP("records wait on this desk for a server");
    FreshHistory fresh(true);
    ServerBehindADoor server(fresh.location);
    QTemporaryDir desk;
    const QByteArray ownData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", desk.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", ownData); });

    JobHistory history(server.address);
    HistoryRecord first = job("write", "verified");
    first.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    const QString warning = history.record(first, module("0042", kPassword));
    QVERIFY2(warning.startsWith("The history server " + server.address + " cannot be reached") &&
                 warning.endsWith(": the job is kept on this desk and sent on when the server can be "
                                  "reached; 1 record waits on this desk for the history server " +
                                  server.address),
             qPrintable(warning));
    HistoryRecord second = job("read", "read");
    second.time = first.time.addSecs(60);
    QCOMPARE(history.record(second, module("0043")),
             "2 records wait on this desk for the history server " + server.address);
    QCOMPARE(history.waiting(), 2);
    {
        HistoryStore here(desk.filePath("zuvori-r5k9/history.sqlite"));
        QCOMPARE(here.waitingCount(server.address), 2);
        QCOMPARE(here.records({}).size(), 0); // waiting, not this desk's own records
    }
    QVERIFY(!fileBytes(desk.filePath("zuvori-r5k9/history.sqlite")).contains(kPassword.toUtf8()));
    QVERIFY(!fileBytes(desk.filePath("zuvori-r5k9/history.sqlite-wal")).contains(kPassword.toUtf8()));

    QVERIFY(server.open());
    HistoryRecord third = job("read", "read");
    third.time = first.time.addSecs(120);
    QCOMPARE(history.record(third, module("0042", kPassword)),
             "2 records kept on this desk were sent on to the history server " + server.address);
    QCOMPARE(history.waiting(), 0);
    QCOMPARE(history.record(third, module("0044")), QString());

    HistoryStore team(fresh.location);
    const QList<HistoryRecord> kept = team.records({});
    QCOMPARE(kept.size(), 4);
    QCOMPARE(kept.at(3).time, first.time);
    QCOMPARE(kept.at(3).job, QString("write"));
    QCOMPARE(kept.at(3).object, QString("0042"));
    QCOMPARE(kept.at(3).passwordSet, std::optional<bool>(true));
    QCOMPARE(kept.at(2).object, QString("0043"));
    QCOMPARE(kept.at(1).object, QString("0042"));
    QCOMPARE(kept.at(1).passwordChanged, std::optional<bool>(false)); // against the record that waited
    HistoryStore here(desk.filePath("zuvori-r5k9/history.sqlite"));
    QCOMPARE(here.waitingCount(server.address), 0);
}

void HistoryTest::damagedFileIsMovedAside_data() {
    QTest::addColumn<bool>("keepRecords");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("at");
    QTest::newRow("not a database") << false
                                    << QByteArray("this is a configuration, not a history\n").repeated(100)
                                    << 0;
    QTest::newRow("a page overwritten") << true << QByteArray(4096, '\xA5') << 4096;
}

void HistoryTest::damagedFileIsMovedAside() {
    if (onServer()) QSKIP("a server keeps its own files");
    QFETCH(bool, keepRecords);
    QFETCH(QByteArray, bytes);
    QFETCH(int, at);
    FreshHistory fresh(false);
    if (keepRecords) {
        HistoryStore store(fresh.location);
        for (int n = 0; n < 200; ++n)
            QVERIFY(store.add(job("read", "read"), module(QString::number(n + 1))));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(fresh.location).absolutePath()));
    }
    QFile file(fresh.location);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const QByteArray damaged = fileBytes(fresh.location);

    JobHistory history(fresh.location);
    const QString warning = history.record(job("read", "read"), module("0042"));
    const QStringList aside =
        QDir(QFileInfo(fresh.location).absolutePath()).entryList({"history.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression("^history\\.sqlite\\.damaged-\\d{8}-\\d{6}$").match(aside.at(0)).hasMatch(),
             qPrintable(aside.at(0)));
    QVERIFY2(warning.startsWith("The history " + fresh.location + " was damaged") &&
                 warning.contains("moved aside as " + QFileInfo(fresh.location).absolutePath() + "/" +
                                  aside.at(0)),
             qPrintable(warning));
    QCOMPARE(warning.count('\n'), 0); // one warning, and the record was kept
    QCOMPARE(fileBytes(QFileInfo(fresh.location).absolutePath() + "/" + aside.at(0)), damaged);
    // The next job says nothing more; the new history holds both.
    QCOMPARE(history.record(job("write", "verified"), module("0043")), QString());
    HistoryStore store(fresh.location);
    QCOMPARE(store.openNote(), QString());
    QCOMPARE(store.records({}).size(), 2);
}

void HistoryTest::theFileIsItsOwners() {
    if (onServer()) QSKIP("a server keeps its own files");
    FreshHistory fresh(false);
    HistoryStore store(fresh.location);
    QVERIFY(store.add(job("read", "read"), module("0042")));
    for (const char* suffix : {"", "-wal"}) {
        QFileInfo info(fresh.location + suffix);
        QVERIFY2(info.exists(), suffix);
        QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
    QSqlQuery mode(QSqlDatabase::database("zuvori-history-0", false));
    QSqlDatabase look = QSqlDatabase::addDatabase("QSQLITE", "look");
    look.setDatabaseName(fresh.location);
    QVERIFY(look.open());
    QSqlQuery journal(look);
    QVERIFY(journal.exec("PRAGMA journal_mode") && journal.next());
    QCOMPARE(journal.value(0).toString(), QString("wal"));
    journal.finish();
    look.close();
    look = QSqlDatabase();
    QSqlDatabase::removeDatabase("look");
}

void HistoryTest::aPasswordInTheAddressIsRefused() {
    if (onServer()) QSKIP("nothing of the server's");
    for (const char* address : {"postgresql://team:hunter2@db.example/history",
                                "postgresql://team@db.example/history?password=hunter2"}) {
        HistoryStore store(QString::fromLatin1(address));
        QVERIFY(!store.isOpen());
        QVERIFY2(store.openNote().startsWith("A password in the history's address is never taken"),
                 qPrintable(store.openNote()));
        QVERIFY(!store.openNote().contains("hunter2"));
    }
}

QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
