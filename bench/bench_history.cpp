// The history with 100 000 records: what keeping one more job costs, and how long a list
// filtered by object number and the newest records take. On the SQLite file, and on the
// PostgreSQL server named in ZUVORI_TEST_POSTGRESQL when there is one (scripts/bench
// starts one with scripts/with-postgresql).
#include "BenchClock.h"
#include "history/HistoryStore.h"
#include "history/RecordedConfiguration.h"
#include "support/DesignDefaults.h"
#include "support/HistoryBackends.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSqlQuery>

using namespace zuvori;

namespace {
constexpr int kRecords = 100000;
// The objects run 1 + n % 2000, so each of the 2000 object numbers gets exactly 50 of the 100 000
// records.
constexpr int kObjects = 2000; // some fifty records an object

ParameterValues moduleOf(int object) {
    ParameterValues values = test::designDefaults();
    // Zero-padded to four digits, as fill writes its object column: object 7 becomes "0007".
    values.text(Field::Obj) = QString::number(object).rightJustified(4, QLatin1Char('0'));
    values.text(Field::APNps) = QStringLiteral("gprs-%1").arg(object % 7);
    return values;
}

// The records as the store writes them, a hundred to a statement, in one transaction.
bool fill(QSqlDatabase db) {
    // Every inserted row stores this same configuration text, built once from object 1's values.
    const QString configuration =
        QString::fromUtf8(QJsonDocument(recordedConfiguration(moduleOf(1))).toJson(QJsonDocument::Compact));
    // Records are 600 s apart from a start two years back, so 100 000 of them span about 694 days
    // and all fall before now.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-730);
    // All 1000 insert statements run inside one explicit transaction, which the COMMIT at the end
    // closes.
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    constexpr int kRow = 100;
    for (int first = 0; first < kRecords; first += kRow) {
        QStringList rows;
        for (int n = first; n < first + kRow; ++n)
            rows << QStringLiteral(
                "(?, 'command line', 'write', 'COM 1', '/dev/ttyS0', 'bench', '3.6.19', ?, "
                "'', 'verified', '', '[]', ?, 1, 0, '')");
        QSqlQuery insert(db);
        // Each of the 100 rows has three placeholders: time, object and configuration. Every other
        // column is a literal in the row text.
        insert.prepare(
            QStringLiteral("INSERT INTO records (time, surface, job, port, device, user_name, "
                           "tool_version, object, site, verdict, detail, differences, configuration, "
                           "password_set, password_changed, password_check) VALUES ") +
            rows.join(QLatin1Char(',')));
        // Values bind by position, so they must be added row by row in the order the placeholders
        // were built.
        for (int n = first; n < first + kRow; ++n) {
            insert.addBindValue(start.addSecs(qint64(n) * 600).toString(Qt::ISODateWithMs));
            insert.addBindValue(QString::number(1 + n % kObjects).rightJustified(4, QLatin1Char('0')));
            insert.addBindValue(configuration);
        }
        // A failed statement ends the fill at once with false.
        if (!insert.exec()) return false;
    }
    return QSqlQuery(db).exec(QStringLiteral("COMMIT"));
}

// Calls f with the pass index from 0 to times - 1 and returns each pass's time in milliseconds, in
// call order.
template <typename F> std::vector<double> timed(int times, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const double t0 = nowMs();
        f(i);
        ms.push_back(nowMs() - t0);
    }
    return ms;
}

void bench(const char* where, const QString& location, QSqlDatabase raw) {
    {
        // This store is closed at the end of its scope, before fill writes through the raw
        // connection.
        HistoryStore store(location); // makes the schema
        if (!store.isOpen()) {
            std::printf("%s: %s\n", where, qPrintable(store.openNote()));
            return;
        }
    }
    const double t0 = nowMs();
    if (!fill(raw)) {
        std::printf("%s: the records could not be written\n", where);
        return;
    }
    std::printf("%s: %d records written in %.0f ms\n", where, kRecords, nowMs() - t0);
    // Opening is timed on a store that already holds the 100 000 records.
    const double opening = nowMs();
    HistoryStore store(location);
    const double openMs = nowMs() - opening;
    char figure[96];
    // 200 additions cycle through objects 1 + i % 2000. The goal is judged on the median only.
    const auto add = timed(200, [&](int i) {
        HistoryRecord record;
        record.surface = QStringLiteral("command line");
        record.job = QStringLiteral("write");
        record.verdict = QStringLiteral("verified");
        store.add(record, moduleOf(1 + i % kObjects));
    });
    std::snprintf(figure, sizeof figure, "median %.2f ms, p95 %.2f ms", percentile(add, 50),
                  percentile(add, 95));
    result((std::string("record one job, ") + where).c_str(), figure, "< 5 ms", percentile(add, 50) < 5);
    const auto byObject = timed(50, [&](int i) {
        HistoryFilter filter;
        // (i * 37) % 2000 spreads the 50 lookups over objects; i = 3 asks for "112", not
        // zero-padded.
        filter.object = QString::number(1 + (i * 37) % kObjects);
        store.records(filter);
    });
    std::snprintf(figure, sizeof figure, "median %.2f ms, p95 %.2f ms", percentile(byObject, 50),
                  percentile(byObject, 95));
    result((std::string("filter 100 000 by object, ") + where).c_str(), figure, "< 50 ms",
           percentile(byObject, 50) < 50);
    const auto newest = timed(10, [&](int) {
        HistoryFilter filter;
        // With no other condition set, the limit caps the list at 1000 records.
        filter.limit = 1000;
        store.records(filter);
    });
    std::snprintf(figure, sizeof figure, "open %.0f ms + newest 1000 %.0f ms", openMs,
                  percentile(newest, 50));
    // Judged on one open plus the median of ten listings.
    result((std::string("open and list, ") + where).c_str(), figure, "< 300 ms",
           openMs + percentile(newest, 50) < 300);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        { HistoryStore make(path); }
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        raw.setDatabaseName(path);
        raw.open();
        bench("SQLite", path, raw);
        raw.close();
        // The handle must be dropped before removeDatabase, or Qt warns that the connection is
        // still in use.
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    }
    // The PostgreSQL pass runs only when a server address is configured.
    if (!test::serverAddress().isEmpty()) {
        test::FreshHistory fresh(true);
        { HistoryStore make(fresh.location); }
        test::ServerConnection raw(test::serverAddress(), fresh.database);
        bench("PostgreSQL", fresh.location, raw.db());
    } else {
        std::printf("PostgreSQL: no server (run under scripts/with-postgresql)\n");
    }
    return 0;
}
