/*
 * Checks the provisioning log and the batch's row bookkeeping. ProvisionLog appends one CSV line
 * per LogRecord, writing the column names only when it creates the file. It reads the lines back
 * as records, returns an error text for a file that is not a log, and names a dated log in the
 * sheet's folder. BatchRows hands out sheet rows through take and next, and end records each row's
 * verdict. resumeFrom rebuilds the counts from an earlier log, and endLine and
 * verifiedRowWithObject report what has been done.
 */
#include "model/BatchRows.h"
#include "model/ProvisionLog.h"
#include "support/DesignDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace zuvori;

namespace {
// The offset of 7200 seconds makes every timestamp print with +02:00.
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 5, 0), QTimeZone(7200));

LogRecord record(int row, const QString& site, const QString& object, Verdict verdict,
                 const QString& differed = {}) {
    // Row n starts at kStart plus 20n seconds and finishes 13 seconds later; row 1 runs from
    // 09:05:20 to 09:05:33, which is why its JSON "seconds" is 13.
    return LogRecord{
        row,     site,     object,  "COM 3", kStart.addSecs(row * 20), kStart.addSecs(row * 20 + 13),
        verdict, differed, "3.6.19"};
}

QList<SheetRow> sheetRows(int count) {
    QList<SheetRow> rows;
    for (int n = 1; n <= count; ++n) {
        // Each row's Obj is "01" followed by its number in two digits, so row 3 is "0103", the
        // object the log records use.
        SheetRow row{n, QStringLiteral("site %1").arg(n), test::designDefaults(), {}};
        row.values.text(Field::Obj) = QStringLiteral("01%1").arg(n, 2, 10, QLatin1Char('0'));
        rows << row;
    }
    return rows;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty array, so a comparison fails rather than the test
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ProvisionLogTest : public QObject {
    Q_OBJECT
private slots:
    void linesAsHandedOver();
    void readBackAsWritten();
    void aLineCutByACrashIsNoRecord();
    void anotherFileIsNoLog();
    void besideTheSheet();
    void rowsInTheSheetsOrder();
    void failedRowsWaitForTheOperator();
    void resumeCountsOnlyRowsVerifiedAsTheyStand();
    void aModuleProvisionedAlreadyIsKnownByItsObject();
};

void ProvisionLogTest::linesAsHandedOver() {
    QTemporaryDir dir;
    const ProvisionLog log(dir.filePath("log.csv"));
    // An empty string from append means the line was written.
    QCOMPARE(log.append(record(1, "Petrov shop", "0101", Verdict::Verified)), QString());
    QCOMPARE(
        log.append(record(2, "Ivanov, \"garage\"", "0102", Verdict::Failed, "Obj: file 0102, module 0001")),
        QString());
    // A field holding a comma or a quote is wrapped in quotes, with each inner quote doubled;
    // lines end in CRLF.
    QCOMPARE(
        fileBytes(log.path()),
        QByteArray(
            "row,site,object,port,started,finished,verdict,differed,version\r\n"
            "1,Petrov shop,0101,COM 3,2026-03-14T09:05:20+02:00,2026-03-14T09:05:33+02:00,verified,,"
            "3.6.19\r\n"
            "2,\"Ivanov, \"\"garage\"\"\",0102,COM 3,2026-03-14T09:05:40+02:00,2026-03-14T09:05:53+02:00,"
            "failed,\"Obj: file 0102, module 0001\",3.6.19\r\n"));
    // A later run adds to it, column names once.
    const ProvisionLog again(log.path());
    // Opening the same path again appends to it without writing the header a second time.
    QCOMPARE(again.append(record(2, "Ivanov", "0102", Verdict::Skipped)), QString());
    QCOMPARE(fileBytes(log.path()).count("row,site"), 1);
    QVERIFY(fileBytes(log.path()).endsWith(",skipped,,3.6.19\r\n"));
}

void ProvisionLogTest::readBackAsWritten() {
    QTemporaryDir dir;
    const ProvisionLog log(dir.filePath("log.csv"));
    // A site with a newline and quotes, and an empty site, must both survive the round trip.
    const QList<LogRecord> written{record(1, "Petrov shop", "0101", Verdict::Verified),
                                   record(2, "Ivanov,\n\"garage\"", "0102", Verdict::Interrupted, "stopped"),
                                   record(3, "", "0103", Verdict::Skipped)};
    for (const LogRecord& r : written)
        QCOMPARE(log.append(r), QString());
    const auto read = ProvisionLog::read(log.path());
    QVERIFY(std::holds_alternative<QList<LogRecord>>(read));
    QCOMPARE(std::get<QList<LogRecord>>(read), written);
    QCOMPARE(written.at(0).toJson().value("seconds").toDouble(), 13.0);
    QCOMPARE(written.at(0).toJson().value("verdict").toString(), QString("verified"));
}

void ProvisionLogTest::aLineCutByACrashIsNoRecord() {
    QTemporaryDir dir;
    const ProvisionLog log(dir.filePath("log.csv"));
    QCOMPARE(log.append(record(1, "a", "0101", Verdict::Verified)), QString());
    QCOMPARE(log.append(record(2, "b", "0102", Verdict::Verified)), QString());
    QByteArray bytes = fileBytes(log.path());
    // The last line ends ",,3.6.19\r\n" (10 bytes), so chopping 12 bytes also cuts "ed" from
    // "verified" and leaves the line without its end; reading drops it.
    bytes.chop(12);
    QFile file(log.path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const auto read = ProvisionLog::read(log.path());
    QVERIFY(std::holds_alternative<QList<LogRecord>>(read));
    QCOMPARE(std::get<QList<LogRecord>>(read), QList<LogRecord>{record(1, "a", "0101", Verdict::Verified)});
}

void ProvisionLogTest::anotherFileIsNoLog() {
    QTemporaryDir dir;
    QFile file(dir.filePath("sheet.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The header is not the log's header, so reading gives an error text instead of records.
    file.write("site,object\na,101\n");
    file.close();
    const auto read = ProvisionLog::read(file.fileName());
    QVERIFY(std::holds_alternative<QString>(read));
    QVERIFY(std::get<QString>(read).contains("not a provisioning log"));
    // None yet: no records.
    const auto none = ProvisionLog::read(dir.filePath("none.csv"));
    QVERIFY(std::holds_alternative<QList<LogRecord>>(none));
    QVERIFY(std::get<QList<LogRecord>>(none).isEmpty());
}

void ProvisionLogTest::besideTheSheet() {
    QCOMPARE(ProvisionLog::besideSheet("/srv/jobs/sites.csv", QDate(2026, 3, 14)),
             QString("/srv/jobs/provision-2026-03-14.csv"));
}

void ProvisionLogTest::rowsInTheSheetsOrder() {
    BatchRows rows(sheetRows(3));
    // next only looks at the row; take hands it out, so both return row 1 here.
    QCOMPARE(rows.next()->row, 1);
    QCOMPARE(rows.take()->row, 1);
    QCOMPARE(rows.take()->row, 2); // a second port takes the next
    rows.end(1, Verdict::Verified);
    // An Interrupted row goes back to pending, and take offers it again.
    rows.end(2, Verdict::Interrupted); // a port lost: the row goes to the next module
    QCOMPARE(rows.take()->row, 2);
    QCOMPARE(rows.endLine(), QString("Rows 3: verified 1, failed 0, pending 2"));
    rows.end(2, Verdict::Skipped);
    // A Skipped row also stays pending; row 2 comes before the untaken row 3.
    QCOMPARE(rows.next()->row, 2);
}

void ProvisionLogTest::failedRowsWaitForTheOperator() {
    BatchRows rows(sheetRows(3));
    QCOMPARE(rows.take()->row, 1);
    // A Failed row is not offered again by take or next; only takeAgain brings it back.
    rows.end(1, Verdict::Failed);
    QCOMPARE(rows.take()->row, 2);
    rows.end(2, Verdict::Verified);
    QCOMPARE(rows.take()->row, 3);
    rows.end(3, Verdict::Verified);
    QVERIFY(!rows.next());
    QVERIFY(!rows.anyLeft());
    QVERIFY(!rows.allVerified());
    QCOMPARE(rows.endLine(), QString("Rows 3: verified 2, failed 1, pending 0"));
    QCOMPARE(rows.takeAgain(1)->row, 1);
    rows.end(1, Verdict::Verified);
    QVERIFY(rows.allVerified());
    QCOMPARE(rows.endLine(), QString("Rows 3: verified 3, failed 0, pending 0"));
}

void ProvisionLogTest::resumeCountsOnlyRowsVerifiedAsTheyStand() {
    BatchRows rows(sheetRows(4));
    // Row 1 counts as verified, and row 2's Failed makes it pending again. Row 3 was verified with
    // object 0199, but the sheet now holds 0103, so it does not count. Row 4's later Verified
    // record counts, which gives verified 2 and pending 2.
    rows.resumeFrom(
        {record(1, "site 1", "0101", Verdict::Verified), record(2, "site 2", "0102", Verdict::Failed),
         // the sheet has another object for row 3 since
         record(3, "site 3", "0199", Verdict::Verified), record(4, "site 4", "0104", Verdict::Skipped),
         record(4, "site 4", "0104", Verdict::Verified)});
    QCOMPARE(rows.endLine(), QString("Rows 4: verified 2, failed 0, pending 2"));
    QCOMPARE(rows.take()->row, 2);
    QCOMPARE(rows.take()->row, 3);
    QVERIFY(!rows.take());
}

void ProvisionLogTest::aModuleProvisionedAlreadyIsKnownByItsObject() {
    BatchRows rows(sheetRows(3));
    rows.take();
    // A row still in hand is not found; only a row that ended as Verified is.
    QCOMPARE(rows.verifiedRowWithObject("0101"), std::nullopt); // in hand, not yet verified
    rows.end(1, Verdict::Verified);
    QCOMPARE(rows.verifiedRowWithObject("0101"), std::optional<int>(1));
    QCOMPARE(rows.verifiedRowWithObject("0102"), std::nullopt);
}

QTEST_GUILESS_MAIN(ProvisionLogTest)
#include "tst_provision_log.moc"
