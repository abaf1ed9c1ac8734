// The command line's jobs against the simulated module on a pseudo-terminal, each
// leaving its record in the history, on the desk's file and on a PostgreSQL server;
// the history command lists them and gives a record's configuration back.
#include "model/ConfigurationFile.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"
#include "support/HistoryBackends.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrlQuery>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// The GPRS password written to modules; the tests search the history's raw bytes and server rows
// for it, so it must not occur by chance in other stored data.
const QByteArray kPassword = "Zq7-gprs-secret";

// The program, where its history keeps its records by default, and the records its
// history command lists.
struct Cli : CliProcess {
    // The history's default SQLite file under the program's home. Desk rows expect records there.
    // The server tests expect it as the place where records wait.
    QString historyFile() const { return home.filePath("data/zuvori-r5k9/history.sqlite"); }
    // Runs "history --json" with the given filter and parses one JSON object per non-empty output
    // line. A non-zero exit gives an empty list, so a failed listing shows up as a wrong count.
    QList<QJsonObject> records(const QStringList& filter = {}) {
        QList<QJsonObject> found;
        if (run(QStringList{"history", "--json"} + filter) != 0) return found;
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty()) found << QJsonDocument::fromJson(line).object();
        return found;
    }
};

// Starts from the design defaults and sets only the object and the APN password field. The default
// empty password is what the records' passwordSet false checks rely on.
ParameterValues siteConfiguration(const QString& object, const QString& password = QString()) {
    ParameterValues values = designDefaults();
    values.text(Field::Obj) = object;
    values.text(Field::APNps) = password;
    return values;
}
} // namespace

class HistoryCliTest : public QObject {
    Q_OBJECT
private slots:
    // Each test runs once per history backend row, the desk file or a server; onServer() reports
    // which row is current.
    void initTestCase_data() { historyBackendRows(); }
    // Only server rows are skipped when no server address is known, so desk rows still run without
    // PostgreSQL.
    void init() {
        if (onServer() && serverAddress().isEmpty())
            QSKIP("no PostgreSQL server (scripts/test starts one and names it in ZUVORI_TEST_POSTGRESQL)");
    }
    void eachJobLeavesItsRecord_data();
    void eachJobLeavesItsRecord();
    void listsFilterAndARecordGivesItsConfigurationBack();
    void thePasswordNeverReachesTheHistory();
    void aHistoryThatCannotBeWrittenLeavesTheJobAsItIs();
    void aSitesBatchKeepsEachModuleWithItsSite();
    void recordsWaitForAServerThatRefuses();
    void aServiceFileNamesTheServer();
};

// One row per job. The simulator's arguments shape what the module holds. Notices is how many
// modules the job waits for, and verdicts are the expected records. The last row expects no record
// and an empty object.
void HistoryCliTest::eachJobLeavesItsRecord_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("module"); // the simulator's arguments
    QTest::addColumn<int>("notices");        // modules a provision reaches
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("verdicts"); // newest first
    QTest::addColumn<QString>("object");
    QTest::newRow("read") << "read" << QStringList{"--set", "3=323130303432"} << 1 << 0 << QStringList{"read"}
                          << "0042";
    QTest::newRow("write") << "write" << QStringList{} << 1 << 0 << QStringList{"verified"} << "0777";
    QTest::newRow("compare, same") << "compare" << QStringList{"--set", "3=313130373737"} << 1 << 0
                                   << QStringList{"same"} << "0777";
    // Only this row expects exit code 1. It pairs with the body replacing the file with plain
    // design defaults, so file and module differ in one parameter.
    QTest::newRow("compare, differs")
        << "compare" << QStringList{"--set", "9=78"} << 1 << 1 << QStringList{"differs"} << "0001";
    // Two notices and two verdicts: provision reaches two modules and leaves one record for each.
    QTest::newRow("provision") << "provision" << QStringList{} << 2 << 0
                               << QStringList{"verified", "verified"} << "0777";
    // With --quiet-start no module answers. The job exits 4 and leaves nothing in the history.
    QTest::newRow("no module answers")
        << "read" << QStringList{"--quiet-start"} << 0 << 4 << QStringList{} << "";
}

void HistoryCliTest::eachJobLeavesItsRecord() {
    QFETCH(QString, command);
    QFETCH(QStringList, module);
    QFETCH(int, notices);
    QFETCH(int, exitCode);
    QFETCH(QStringList, verdicts);
    QFETCH(QString, object);
    // FreshHistory gives each test an empty history. On server rows its location is passed with
    // --history; on desk rows the program uses its default file.
    FreshHistory fresh(onServer());
    Cli cli;
    if (onServer()) cli.commonArguments = {"--history", fresh.location};
    ParameterValues file = siteConfiguration("0777");
    // For the "compare, differs" row the file holds the design defaults instead of object 0777, so
    // the compare finds one difference against the preset module.
    if (command == "compare" && exitCode == 1) file = designDefaults();
    cli.writeFile("site.r5k9", writeConfiguration(file));
    SimulatorProcess simulator(cli.linkPath(1), module);
    QStringList arguments{command, "COM 1"};
    // Every job but read takes the configuration file as its next argument.
    if (command != "read") arguments << cli.path("site.r5k9");
    if (command == "provision") arguments << "--count" << QString::number(notices);
    // Only the no-answer row has zero notices; "--wait 1" keeps it from blocking on a module that
    // never answers.
    if (notices == 0)
        arguments << "--wait"
                  << "1";
    // job() runs the command while the simulator answers for the given number of modules, and
    // returns the program's exit code.
    QCOMPARE(cli.job(arguments, simulator, notices), exitCode);
    const QList<QJsonObject> records = cli.records();
    // The error output is checked after records() so a listing that complains fails with its
    // message.
    QVERIFY2(cli.err.isEmpty(), cli.err.constData());
    QCOMPARE(records.size(), verdicts.size());
    for (int n = 0; n < records.size(); ++n) {
        const QJsonObject& r = records.at(n);
        QCOMPARE(r.value("verdict").toString(), verdicts.at(n));
        QCOMPARE(r.value("job").toString(), command);
        QCOMPARE(r.value("surface").toString(), QString("command line"));
        QCOMPARE(r.value("object").toString(), object);
        QCOMPARE(r.value("port").toString(), QString("COM 1"));
        QCOMPARE(r.value("device").toString(), simulator.devicePath());
        // Jobs run without a sites sheet leave the site empty.
        QCOMPARE(r.value("site").toString(), QString());
        // With toBool(true) a missing key fails the comparison, so the record must carry
        // passwordSet explicitly as false.
        QCOMPARE(r.value("passwordSet").toBool(true), false);
        // Times must parse as ISO with milliseconds and be in UTC. The 600-second bound catches a
        // wrong clock or zone, not exact timing.
        const QDateTime time = QDateTime::fromString(r.value("time").toString(), Qt::ISODateWithMs);
        QCOMPARE(time.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }
    // The record names the one differing parameter and the value the module held.
    if (verdicts.contains("differs")) {
        const QJsonArray differences = records.at(0).value("differences").toArray();
        QCOMPARE(differences.size(), 1);
        QCOMPARE(differences.at(0).toObject().value("parameter").toString(), QString("Alarm"));
        QCOMPARE(differences.at(0).toObject().value("module").toString(), QString("120"));
    }
    // On desk rows a job that left a record must have created the default file. The no-answer row
    // is excluded since it left nothing.
    if (!onServer() && !verdicts.isEmpty()) QVERIFY(QFile::exists(cli.historyFile())); // the default place
}

void HistoryCliTest::listsFilterAndARecordGivesItsConfigurationBack() {
    FreshHistory fresh(onServer());
    Cli cli;
    if (onServer()) cli.commonArguments = {"--history", fresh.location};
    SimulatorProcess simulator(cli.linkPath(1), {"--set", "3=323130303432"});
    // The port is given as "1" here rather than "COM 1".
    QCOMPARE(cli.job({"read", "1", "-o", cli.path("read.r5k9")}, simulator), 0);
    ParameterValues wanted = siteConfiguration("0777", QString::fromLatin1(kPassword));
    wanted.text(Field::GSMnum) = "+359888765432";
    cli.writeFile("site.r5k9", writeConfiguration(wanted));
    QCOMPARE(cli.job({"write", "1", cli.path("site.r5k9")}, simulator), 0);

    const QList<QJsonObject> all = cli.records();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).value("job").toString(), QString("write"));
    QCOMPARE(all.at(1).value("job").toString(), QString("read"));
    // Only the read's record matches "42", since the write's object is 0777.
    QCOMPARE(cli.records({"--object", "42"}).size(), 1);
    QCOMPARE(cli.records({"--object", "0777"}).at(0).value("passwordSet").toBool(), true);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Both jobs ran today by the local date, so since and until of today keep both. A bound of
    // tomorrow or yesterday keeps none.
    QCOMPARE(cli.records({"--since", today, "--until", today}).size(), 2);
    QCOMPARE(cli.records({"--since", tomorrow}).size(), 0);
    QCOMPARE(cli.records({"--until", yesterday}).size(), 0);
    // A word that is not a date is a usage error, exit 2.
    QCOMPARE(cli.run({"history", "--since", "March"}), 2);
    QVERIFY2(cli.err.contains("--since needs a date"), cli.err.constData());

    // For a person: one line a record, newest first.
    QCOMPARE(cli.run({"history"}), 0);
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Tab-separated, 8 columns: the test checks id, surface, object and verdict at positions 0, 2,
    // 4 and 6.
    const QStringList columns = lines.at(0).split('\t');
    QCOMPARE(columns.size(), 8);
    QCOMPARE(columns.at(0), all.at(0).value("id").toVariant().toString());
    QCOMPARE(columns.at(2), QString("command line"));
    QCOMPARE(columns.at(4), QString("object 0777"));
    QCOMPARE(columns.at(6), QString("verified"));

    // A record's configuration as a file: what the module held, with no password.
    const QString id = all.at(0).value("id").toVariant().toString();
    // With -o, show writes the record's configuration back as a file and warns on the error output
    // that no password was kept.
    QCOMPARE(cli.run({"history", "show", id, "-o", cli.path("again.r5k9")}), 0);
    QVERIFY2(cli.err.contains("the history keeps no GPRS password"), cli.err.constData());
    QFile again(cli.path("again.r5k9"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    const auto read = readConfiguration(again.readAll());
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    // The file given back equals what was written except the password field, which comes back
    // empty.
    ParameterValues expected = wanted;
    expected.text(Field::APNps).clear();
    QCOMPARE(std::get<ParameterValues>(read), expected);
    // Printed whole, with its configuration in the file's keys.
    QCOMPARE(cli.run({"history", "show", id}), 0);
    const QJsonObject shown = QJsonDocument::fromJson(cli.out).object();
    QCOMPARE(shown.value("configuration").toObject().value("gsm1").toString(), QString("+359888765432"));
    QVERIFY(!shown.value("configuration").toObject().contains("apnPassword"));
    // An unknown id exits 2 with a message naming it.
    QCOMPARE(cli.run({"history", "show", "999"}), 2);
    QVERIFY2(cli.err.contains("No record 999 in the history"), cli.err.constData());
}

// Written to a module, read back, listed and shown: nowhere in the history.
void HistoryCliTest::thePasswordNeverReachesTheHistory() {
    FreshHistory fresh(onServer());
    Cli cli;
    if (onServer()) cli.commonArguments = {"--history", fresh.location};
    cli.writeFile("site.r5k9", writeConfiguration(siteConfiguration("0777", QString::fromLatin1(kPassword))));
    SimulatorProcess simulator(cli.linkPath(1), {});
    QCOMPARE(cli.job({"write", "1", cli.path("site.r5k9")}, simulator), 0);
    // The simulator's stored value shows the password did reach the module. Its absence from the
    // history below is therefore not because it was never sent.
    QCOMPARE(simulator.stored(18), kPassword); // it did reach the module
    QCOMPARE(cli.job({"read", "1", "--json"}, simulator), 0);
    // Record 2 is the second job, the read; its printed form must not hold the password.
    QCOMPARE(cli.run({"history", "show", "2"}), 0);
    QVERIFY(!cli.out.contains(kPassword));
    const QList<QJsonObject> records = cli.records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).value("passwordSet").toBool(), true);
    // The read found a password set on the module, yet the record says it was not changed.
    // toBool(true) makes a missing key fail.
    QCOMPARE(records.at(0).value("passwordChanged").toBool(true), false);
    // On a server every column of every row of records is turned to text and searched.
    if (onServer()) {
        ServerConnection look(serverAddress(), fresh.database);
        QSqlQuery query(look.db());
        QVERIFY(query.exec("SELECT * FROM records"));
        while (query.next())
            for (int c = 0; c < query.record().count(); ++c)
                QVERIFY(!query.value(c).toString().toUtf8().contains(kPassword));
        return;
    }
    QByteArray bytes;
    // SQLite may hold recent writes in the -wal and -shm files beside the database, so all three
    // are read. A file that does not exist is skipped.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(cli.historyFile() + suffix);
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
    }
    // Finding the object shows the bytes hold records, so the password's absence there is
    // meaningful.
    QVERIFY(bytes.contains("0777"));
    QVERIFY(!bytes.contains(kPassword));
}

void HistoryCliTest::aHistoryThatCannotBeWrittenLeavesTheJobAsItIs() {
    Cli cli;
    // A folder where the history's file would be; on a server's row, a server that is not there.
    QVERIFY(QDir().mkpath(cli.path("blocked/history.sqlite")));
    // Port 1 on loopback, where no server is expected to listen.
    cli.commonArguments = {"--history", onServer() ? QStringLiteral("postgresql://nobody@127.0.0.1:1/history")
                                                   : cli.path("blocked/history.sqlite")};
    cli.writeFile("site.r5k9", writeConfiguration(siteConfiguration("0777")));
    SimulatorProcess simulator(cli.linkPath(1), {});
    // The provision still exits 0 although its history cannot be written.
    QCOMPARE(cli.job({"provision", "1", cli.path("site.r5k9"), "--count", "2"}, simulator, 2), 0);
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Standard output keeps one line per module; the second starts with its number 2, the object
    // and the verdict.
    QVERIFY2(lines.at(1).startsWith("2\tobject 0777\tverified\t"), qPrintable(lines.at(1)));
    if (onServer()) {
        // The records wait on this desk: said once, with how many wait.
        QCOMPARE(cli.err.count("cannot be reached"), 1);
        QVERIFY2(cli.err.contains("2 records wait on this desk for the history server"), cli.err.constData());
        return;
    }
    // The desk row has nowhere else to keep records, so it warns once for the whole batch.
    QCOMPARE(cli.err.count("was not kept in the history"), 1); // once, not once a module
    QVERIFY2(cli.err.contains("its result stands"), cli.err.constData());
}

// A batch from a sites sheet: each module's job is a provision, with its row's site.
void HistoryCliTest::aSitesBatchKeepsEachModuleWithItsSite() {
    FreshHistory fresh(onServer());
    Cli cli;
    if (onServer()) cli.commonArguments = {"--history", fresh.location};
    cli.writeFile("site.r5k9", writeConfiguration(siteConfiguration("0001")));
    // CSV with CRLF line ends and a quoted site holding a comma. Objects 101 and 102 are expected
    // back as 0101 and 0102.
    cli.writeFile("sites.csv", "site,object\r\n\"Ivanov, garage\",101\r\nDepot 7,102\r\n");
    SimulatorProcess simulator(cli.linkPath(1), {});
    // start() runs the batch without waiting for it, so the loop can answer each row's module in
    // turn.
    cli.start({"provision", "COM 1", cli.path("site.r5k9"), "--sites", cli.path("sites.csv"), "--log",
               cli.path("log.csv")});
    for (int row = 1; row <= 2; ++row) {
        // Each "Next: row N, " line marks the program waiting for that row's module. resetNotice()
        // lets the simulator announce a module again.
        QVERIFY2(cli.waitForLine(QStringLiteral("Next: row %1, ").arg(row), 1, 40000), cli.err.constData());
        simulator.resetNotice();
        // For row 1 the test also waits for row 2's prompt and then swaps the simulator's module,
        // so the second provision meets a different module.
        if (row == 1) {
            QVERIFY2(cli.waitForLine("Next: row 2, ", 1, 40000), cli.err.constData());
            simulator.swapModule();
        }
    }
    QCOMPARE(cli.finish(), 0);
    const QList<QJsonObject> records = cli.records();
    QCOMPARE(records.size(), 2);
    // Newest first: row 2's site and object come before row 1's.
    const QStringList sites{"Depot 7", "Ivanov, garage"};
    const QStringList objects{"0102", "0101"};
    for (int n = 0; n < 2; ++n) {
        const QJsonObject& r = records.at(n);
        QCOMPARE(r.value("job").toString(), QString("provision"));
        QCOMPARE(r.value("site").toString(), sites.at(n));
        QCOMPARE(r.value("object").toString(), objects.at(n));
        QCOMPARE(r.value("verdict").toString(), QString("verified"));
        QCOMPARE(r.value("surface").toString(), QString("command line"));
        QCOMPARE(r.value("port").toString(), QString("COM 1"));
        QCOMPARE(r.value("device").toString(), simulator.devicePath());
    }
}

// A team's server that refuses at the start of a batch: each module's record waits on
// this desk, the operator is told once and how many wait; the next job that reaches the
// server sends them on.
void HistoryCliTest::recordsWaitForAServerThatRefuses() {
    if (!onServer()) QSKIP("records wait on this desk for a server");
    // ServerBehindADoor gives an address that cannot be reached until open() is called.
    FreshHistory fresh(true);
    ServerBehindADoor server(fresh.location);
    Cli cli;
    cli.commonArguments = {"--history", server.address};
    cli.writeFile("site.r5k9", writeConfiguration(siteConfiguration("0777", QString::fromLatin1(kPassword))));
    SimulatorProcess simulator(cli.linkPath(1), {});
    QCOMPARE(cli.job({"provision", "1", cli.path("site.r5k9"), "--count", "2"}, simulator, 2), 0);
    // "cannot be reached" appears once for the batch. A running count follows: 1 record after the
    // first module, 2 after the second.
    QCOMPARE(cli.err.count("The history server " + server.address.toUtf8() + " cannot be reached"), 1);
    QVERIFY2(
        cli.err.contains("the job is kept on this desk and sent on when the server can be reached; 1 record "
                         "waits on this desk for the history server " +
                         server.address.toUtf8() + "\n"),
        cli.err.constData());
    QVERIFY2(
        cli.err.contains("\n2 records wait on this desk for the history server " + server.address.toUtf8()),
        cli.err.constData());
    // The waiting records sit in the desk's default file even though --history names the server.
    QVERIFY(QFile::exists(cli.historyFile())); // where they wait

    QVERIFY(server.open());
    // The next job that reaches the server sends the two waiting records on, so the listing shows
    // three, newest first.
    QCOMPARE(cli.job({"read", "1"}, simulator), 0);
    QVERIFY2(cli.err.contains("2 records kept on this desk were sent on to the history server " +
                              server.address.toUtf8()),
             cli.err.constData());
    const QList<QJsonObject> records = cli.records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).value("job").toString(), QString("read"));
    QCOMPARE(records.at(1).value("job").toString(), QString("provision"));
    QCOMPARE(records.at(2).value("job").toString(), QString("provision"));
    QCOMPARE(records.at(0).value("passwordChanged").toBool(true), false);
    // Nothing is sent twice.
    QCOMPARE(cli.job({"read", "1"}, simulator), 0);
    QVERIFY2(!cli.err.contains("sent on"), cli.err.constData());
    QCOMPARE(cli.records().size(), 4);
}

// The address names only a service; where the server is, and as whom, comes from the
// service file that PGSERVICEFILE names, as libpq reads it.
void HistoryCliTest::aServiceFileNamesTheServer() {
    if (!onServer()) QSKIP("a server's");
    FreshHistory fresh(true);
    Cli cli;
    // The test server's address carries host and port as query items and the user in the URL. The
    // service file below reuses them.
    const QUrl server(serverAddress());
    const QUrlQuery query(server);
    cli.writeFile("pg_service.conf",
                  QStringLiteral("[zuvori-history]\nhost=%1\nport=%2\nuser=%3\ndbname=%4\n")
                      .arg(query.queryItemValue("host"), query.queryItemValue("port"), server.userName(),
                           fresh.database)
                      .toUtf8());
    cli.extraEnvironment.insert("PGSERVICEFILE", cli.path("pg_service.conf"));
    // The address names only the service; host, port, user and database come from the file
    // PGSERVICEFILE names.
    cli.commonArguments = {"--history", "postgresql:///?service=zuvori-history"};
    SimulatorProcess simulator(cli.linkPath(1), {"--set", "3=323130303432"});
    QCOMPARE(cli.job({"read", "1", "--json"}, simulator), 0);
    QVERIFY2(!cli.err.contains("not kept"), cli.err.constData());
    // The record is in the service's database.
    ServerConnection look(serverAddress(), fresh.database);
    QSqlQuery records(look.db());
    QVERIFY(records.exec("SELECT object, job FROM records"));
    // Exactly one row, the read's record, with object 0042.
    QVERIFY(records.next());
    QCOMPARE(records.value(0).toString(), QString("0042"));
    QVERIFY(!records.next());
    // Without the service file the same address finds no such service.
    Cli lost;
    lost.extraEnvironment.insert("PGSERVICEFILE", lost.path("none.conf"));
    lost.commonArguments = cli.commonArguments;
    QCOMPARE(lost.run({"history"}), 2);
    QVERIFY2(lost.err.contains("zuvori-history"), lost.err.constData());
}

// Qt Test's entry point without a GUI application, running HistoryCliTest's slots once per backend
// row.
QTEST_GUILESS_MAIN(HistoryCliTest)
#include "tst_history_cli.moc"
