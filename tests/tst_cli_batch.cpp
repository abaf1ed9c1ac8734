// provision PORTS TEMPLATE --sites SHEET against simulated modules on pseudo-terminals,
// as an installer runs a batch: one module after another on a port (the simulator's
// "swap" puts the next module on the line), several ports at once, and the log.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"
#include "support/Pty.h"
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

using namespace zuvori;
using zuvori::test::SimulatorProcess;

namespace {
// What a module holding `values` stores in block k, as the simulator reports it.
QByteArray storedForm(const ParameterValues& values, int k) {
    const QByteArray payload = values.encode(k);
    return block(k).shape == Shape::CountedText ? payload.mid(1) : payload;
}

// The template, and what each row of the sheet below makes of it.
ParameterValues templateValues() {
    ParameterValues values = test::designDefaults();
    values.text(Field::APN) = "inet-gprs.mtel.bg";
    return values;
}

const QByteArray kSheet = "site,object,gsm1\r\n"
                          "Petrov shop,101,0888111\r\n"
                          "\"Ivanov, garage\",102,\r\n"
                          "Depot,103,0888333\r\n"
                          "Bakery,104,\r\n";

ParameterValues rowValues(int row) {
    ParameterValues values = templateValues();
    values.text(Field::Obj) = QStringLiteral("010%1").arg(row);
    if (row == 1) values.text(Field::GSMnum) = "0888111";
    if (row == 3) values.text(Field::GSMnum) = "0888333";
    return values;
}

// A log line's end for a verified module: nothing differed, and the tool's version.
const QRegularExpression kVerifiedEnd(QStringLiteral(R"(,verified,,[0-9]+\.[0-9]+\.[0-9]+\z)"));

// The program running a batch of this folder's template and sheet into its log.
struct Cli : test::CliProcess {
    Cli() { writeFile("site.r5k9", writeConfiguration(templateValues())); }
    QByteArray log() const {
        QFile file(path("log.csv"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList logLines() const { return QString::fromUtf8(log()).split("\r\n", Qt::SkipEmptyParts); }
    void start(const QString& ports, const QStringList& more = {}) {
        CliProcess::start(QStringList{"provision", ports, path("site.r5k9"), "--sites", path("sites.csv"),
                                      "--log", path("log.csv")} +
                          more);
    }
};

QString storedDifference(SimulatorProcess& module, const ParameterValues& expected) {
    for (int k = 1; k <= kBlockCount; ++k)
        if (module.stored(k) != storedForm(expected, k))
            return QStringLiteral("block %1: %2, expected %3")
                .arg(k)
                .arg(QString::fromLatin1(module.stored(k).toHex()),
                     QString::fromLatin1(storedForm(expected, k).toHex()));
    return QString();
}
} // namespace

class CliBatchTest : public QObject {
    Q_OBJECT
private slots:
    void badArgumentsSendNothing_data();
    void badArgumentsSendNothing();
    void rowsLandInTheirModulesAndTheLog();
    void aModuleProvisionedAlreadyIsCaught();
    void aBadCellSendsNothing();
    void aFailedModuleLeavesItsRowForResume();
    void twoPortsShareTheRows();
    void aPortThatHangsUpEndsOnlyItsOwnWork();
    void theLogIsWholeAfterAKillBetweenModules();
    void anOperatorAtATerminalDecides();
    void ctrlCDuringAWriteLogsTheModuleInterrupted();
    void recordsOfVerifiedRowsOnly();
};

void CliBatchTest::badArgumentsSendNothing_data() {
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("said");
    QTest::newRow("a port twice") << "COM 1,1" << QStringList() << "COM 1 is named twice\n";
    QTest::newRow("no port") << "COM 1,printer" << QStringList()
                             << "printer: not a port (\"COM n\", \"n\" or a device path)\n";
    QTest::newRow("--count") << "COM 1" << QStringList{"--count", "2"}
                             << "--count and --sites do not go together: the sheet's rows are the count\n";
    QTest::newRow("--stay-in-program-mode")
        << "COM 1" << QStringList{"--stay-in-program-mode"}
        << "--sites returns every module to normal operation and writes no configuration file: "
           "--stay-in-program-mode and -o do not go with it\n";
    // HOME/ stands for the test's folder.
    QTest::newRow("--records on a file")
        << "COM 1" << QStringList{"--records", "HOME/site.r5k9"}
        << "HOME/site.r5k9: the records' folder cannot be made. Nothing was sent.\n";
}

// Arguments a batch cannot run with end it before any port is opened.
void CliBatchTest::badArgumentsSendNothing() {
    QFETCH(QString, ports);
    QFETCH(QStringList, more);
    QFETCH(QString, said);
    Cli cli;
    cli.writeFile("sites.csv", kSheet);
    more.replaceInStrings("HOME/", cli.home.path() + "/");
    said.replace("HOME/", cli.home.path() + "/");
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start(ports, more);
    QCOMPARE(cli.finish(), 2);
    QCOMPARE(QString::fromUtf8(cli.err), said);
    QCOMPARE(module.received(), QByteArray());
    QVERIFY(!QFile::exists(cli.path("log.csv")));
}

// Three rows, three modules one after another on one port: each holds its row, byte for
// byte, and the log names each.
void CliBatchTest::rowsLandInTheirModulesAndTheLog() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet.left(kSheet.indexOf("Bakery")));
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("COM 1");
    for (int row = 1; row <= 3; ++row) {
        QVERIFY2(cli.waitForLine(QStringLiteral("Next: row %1, ").arg(row)), cli.err.constData());
        module.resetNotice();
        QVERIFY2(cli.waitForOutput(QStringLiteral("row %1\t").arg(row)), cli.err.constData());
        QCOMPARE(storedDifference(module, rowValues(row)), QString());
        // Each module is back in normal operation before the next is connected.
        QTRY_COMPARE(module.report().value("frames").toObject().value("active").toInt(), 1);
        QCOMPARE(module.report().value("programMode").toBool(), false);
        module.swapModule();
    }
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.err.endsWith("Rows 3: verified 3, failed 0, pending 0\n"), cli.err.constData());
    QCOMPARE(cli.err.count("Module returned to normal operation"), 3);
    QVERIFY(cli.err.contains("Next: row 2, Ivanov, garage, object 0102 — connect the module and reset it"));
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).startsWith("row 2\tIvanov, garage\tobject 0102\tCOM 1\tverified\t"),
             qPrintable(lines.at(1)));
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.at(0), QString("row,site,object,port,started,finished,verdict,differed,version"));
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 1,"), qPrintable(log.at(1)));
    QVERIFY2(log.at(2).startsWith("2,\"Ivanov, garage\",0102,COM 1,"), qPrintable(log.at(2)));
    QVERIFY2(log.at(3).startsWith("3,Depot,0103,COM 1,"), qPrintable(log.at(3)));
    for (int n = 1; n <= 3; ++n)
        QVERIFY2(kVerifiedEnd.match(log.at(n)).hasMatch(), qPrintable(log.at(n)));
}

// The module of row 1 reset again: its object number gives it away, nothing is written
// into it, and the log says so.
void CliBatchTest::aModuleProvisionedAlreadyIsCaught() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet);
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("1");
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Next: row 2, "), cli.err.constData());
    const int writes = module.frames("write");
    QCOMPARE(writes, kBlockCount);
    module.resetNotice();
    QVERIFY2(cli.waitForLine("this module was already provisioned as row 1 (object 0101)"),
             cli.err.constData());
    QVERIFY2(cli.waitForLine("Next: row 2, ", 2), cli.err.constData());
    QCOMPARE(module.frames("write"), writes);
    QCOMPARE(module.stored(3), storedForm(rowValues(1), 3));
    cli.signal(SIGINT);
    QCOMPARE(cli.finish(), 6);
    QVERIFY2(cli.err.endsWith("Rows 4: verified 1, failed 0, pending 3\n"), cli.err.constData());
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 3);
    QVERIFY2(log.at(2).startsWith("1,Petrov shop,0101,COM 1,"), qPrintable(log.at(2)));
    QVERIFY2(log.at(2).contains(",skipped,this module was already provisioned as row 1 (object 0101),"),
             qPrintable(log.at(2)));
}

// A cell the write would refuse, in the last row: the run ends before the port is
// touched, naming the row, the column, the value and what is allowed.
void CliBatchTest::aBadCellSendsNothing() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet + "Garage,9001,\r\n");
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("COM 1");
    QCOMPARE(cli.finish(), 2);
    QCOMPARE(
        QString::fromUtf8(cli.err),
        cli.path("sites.csv") +
            ": Row 5, column \"object\": \"9001\"; allowed: what a write sends (Obj: 9001 is outside 1 to "
            "8000). Nothing was sent.\n");
    QCOMPARE(module.received(), QByteArray());
    QVERIFY(!QFile::exists(cli.path("log.csv")));
}

// The first module loses a write frame: it is logged failed and its row stays pending;
// the next module gets the next row. --resume then writes only the failed row.
void CliBatchTest::aFailedModuleLeavesItsRowForResume() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet.left(kSheet.indexOf("Depot")));
    {
        SimulatorProcess module(cli.linkPath(1), {"--lose-write-frames", "3"});
        cli.start("COM 1");
        QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
        module.resetNotice();
        QVERIFY2(cli.waitForLine("Next: row 2, "), cli.err.constData());
        module.swapModule();
        module.resetNotice();
        QCOMPARE(cli.finish(), 1);
        QVERIFY2(cli.err.endsWith("Rows 2: verified 1, failed 1, pending 0\n"), cli.err.constData());
        QCOMPARE(storedDifference(module, rowValues(2)), QString());
    }
    QStringList log = cli.logLines();
    QCOMPARE(log.size(), 3);
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 1,") && log.at(1).contains(",failed,"),
             qPrintable(log.at(1)));
    QVERIFY2(log.at(2).startsWith("2,\"Ivanov, garage\",0102,COM 1,") && log.at(2).contains(",verified,"),
             qPrintable(log.at(2)));

    // The same folder, sheet and log; another run with a fresh module.
    cli.out.clear();
    cli.err.clear();
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("COM 1", {"--resume"});
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.err.endsWith("Rows 2: verified 2, failed 0, pending 0\n"), cli.err.constData());
    QVERIFY(!cli.err.contains("row 2, "));
    QCOMPARE(storedDifference(module, rowValues(1)), QString());
    QCOMPARE(module.frames("write"), kBlockCount);
    log = cli.logLines();
    QCOMPARE(log.size(), 4);
    QVERIFY2(log.at(3).startsWith("1,Petrov shop,0101,COM 1,") && log.at(3).contains(",verified,"),
             qPrintable(log.at(3)));
}

// Two ports, four rows: each port takes the next pending row as its module announces
// itself, and every module holds its own row.
void CliBatchTest::twoPortsShareTheRows() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet);
    SimulatorProcess first(cli.linkPath(1), {});
    SimulatorProcess second(cli.linkPath(2), {});
    cli.start("COM 1,COM 2", {"--json"});
    QVERIFY2(cli.waitForLine("COM 2: Next: row 1, "), cli.err.constData());
    QMap<QString, QList<QByteArray>> objects; // what each port's modules came to hold
    first.resetNotice();
    QVERIFY2(cli.waitForLine("COM 1: Writing row 1, "), cli.err.constData());
    second.resetNotice();
    QVERIFY2(cli.waitForLine("COM 2: Writing row 2, "), cli.err.constData());
    QVERIFY2(cli.waitForOutput("\"verdict\":\"verified\"", 2), cli.out.constData());
    for (SimulatorProcess* module : {&first, &second}) {
        const QByteArray object = module->stored(3).mid(2);
        QVERIFY2(object == "0101" || object == "0102", object.constData());
        QCOMPARE(storedDifference(*module, rowValues(object.right(1).toInt())), QString());
        module->swapModule();
        module->resetNotice();
    }
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.err.endsWith("Rows 4: verified 4, failed 0, pending 0\n"), cli.err.constData());
    for (SimulatorProcess* module : {&first, &second}) {
        const QByteArray object = module->stored(3).mid(2);
        QVERIFY2(object == "0103" || object == "0104", object.constData());
        QCOMPARE(storedDifference(*module, rowValues(object.right(1).toInt())), QString());
    }
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QSet<int> rows;
    for (const QString& line : lines) {
        const QJsonObject json = QJsonDocument::fromJson(line.toUtf8()).object();
        QCOMPARE(json.value("verdict").toString(), QString("verified"));
        rows.insert(json.value("row").toInt());
    }
    QCOMPARE(rows, (QSet<int>{1, 2, 3, 4}));
    QCOMPARE(cli.log().count("COM 1"), 2);
    QCOMPARE(cli.log().count("COM 2"), 2);
}

// The second port's line goes dead during its write: that port's work ends, its row goes
// back to the pending rows, and the first port writes every row.
void CliBatchTest::aPortThatHangsUpEndsOnlyItsOwnWork() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet.left(kSheet.indexOf("Depot")));
    SimulatorProcess first(cli.linkPath(1), {});
    SimulatorProcess second(cli.linkPath(2), {"--hang-up-after", "10"});
    cli.start("COM 1,COM 2");
    QVERIFY2(cli.waitForLine("COM 2: Next: row 1, "), cli.err.constData());
    second.resetNotice();
    QVERIFY2(cli.waitForLine("COM 2: Writing row 1, "), cli.err.constData());
    QVERIFY2(cli.waitForLine("COM 2: COM 2 was lost: its work ends here"), cli.err.constData());
    first.resetNotice();
    QVERIFY2(cli.waitForLine("COM 1: Writing row 1, "), cli.err.constData());
    QVERIFY2(cli.waitForLine("COM 1: Next: row 2, "), cli.err.constData());
    QCOMPARE(storedDifference(first, rowValues(1)), QString());
    first.swapModule();
    first.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QCOMPARE(storedDifference(first, rowValues(2)), QString());
    QVERIFY2(cli.err.endsWith("Rows 2: verified 2, failed 0, pending 0\n"), cli.err.constData());
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 4);
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 2,") && log.at(1).contains(",interrupted,"),
             qPrintable(log.at(1)));
    QVERIFY2(log.at(2).startsWith("1,Petrov shop,0101,COM 1,") && log.at(2).contains(",verified,"),
             qPrintable(log.at(2)));
    QVERIFY2(log.at(3).startsWith("2,\"Ivanov, garage\",0102,COM 1,") && log.at(3).contains(",verified,"),
             qPrintable(log.at(3)));
}

// Killed outright once the first module has ended: its line is in the log, whole.
void CliBatchTest::theLogIsWholeAfterAKillBetweenModules() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet);
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("COM 1");
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Next: row 2, "), cli.err.constData());
    cli.signal(SIGKILL);
    cli.process.waitForFinished(5000);
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 2);
    QVERIFY(cli.log().endsWith("\r\n"));
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 1,") && kVerifiedEnd.match(log.at(1)).hasMatch(),
             qPrintable(log.at(1)));
}

// At a terminal: a failed row is tried again in the next module when the operator says
// so, and a module provisioned already takes the next row when the operator says so.
void CliBatchTest::anOperatorAtATerminalDecides() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet.left(kSheet.indexOf("Bakery")));
    test::Pty terminal;
    QVERIFY(terminal.isValid());
    cli.answerAt(terminal.devicePath());
    SimulatorProcess module(cli.linkPath(1), {"--lose-write-frames", "3"});
    cli.start("COM 1");
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Row 1 failed. Retry it in the next module, skip it, or quit? [r/S/q]"),
             cli.err.constData());
    terminal.write("r\n");
    QVERIFY2(cli.waitForLine("Next: row 1, ", 2), cli.err.constData());
    module.swapModule();
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Next: row 2, "), cli.err.constData());
    QCOMPARE(storedDifference(module, rowValues(1)), QString());
    module.resetNotice();
    QVERIFY2(cli.waitForLine(
                 "this module was already provisioned as row 1 (object 0101). Write row 2, Ivanov, garage, "
                 "object 0102 into it anyway? [y/N]"),
             cli.err.constData());
    terminal.write("y\n");
    QVERIFY2(cli.waitForLine("Next: row 3, "), cli.err.constData());
    QCOMPARE(storedDifference(module, rowValues(2)), QString());
    cli.signal(SIGINT);
    QCOMPARE(cli.finish(), 6);
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 4);
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 1,") && log.at(1).contains(",failed,"),
             qPrintable(log.at(1)));
    QVERIFY2(log.at(2).startsWith("1,Petrov shop,0101,COM 1,") && kVerifiedEnd.match(log.at(2)).hasMatch(),
             qPrintable(log.at(2)));
    QVERIFY2(log.at(3).startsWith("2,\"Ivanov, garage\",0102,COM 1,") &&
                 kVerifiedEnd.match(log.at(3)).hasMatch(),
             qPrintable(log.at(3)));
}

// Ctrl-C while a module is written: the module in hand is logged interrupted, its row
// stays pending, and the program exits as a write stopped by Ctrl-C does.
void CliBatchTest::ctrlCDuringAWriteLogsTheModuleInterrupted() {
    Cli cli;
    cli.writeFile("sites.csv", kSheet.left(kSheet.indexOf("Depot")));
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start("COM 1");
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Writing row 1, "), cli.err.constData());
    QElapsedTimer clock;
    clock.start();
    while (module.frames("write") < 3 && clock.elapsed() < 20000)
        QTest::qWait(20);
    QVERIFY(module.frames("write") >= 3);
    cli.signal(SIGINT);
    QCOMPARE(cli.finish(), 5);
    QVERIFY2(cli.err.contains("The module stays in program mode"), cli.err.constData());
    QVERIFY2(cli.err.endsWith("Rows 2: verified 0, failed 0, pending 2\n"), cli.err.constData());
    const QStringList log = cli.logLines();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.at(1).startsWith("1,Petrov shop,0101,COM 1,") &&
                 log.at(1).contains(",interrupted,Interrupted during the write: the module may hold a partly "
                                    "written configuration; write it again,"),
             qPrintable(log.at(1)));
}

// --records with no display at all: the verified module's record is in the folder, named
// by its object and its site made safe for a file name, with the site in it; the failed
// module leaves none.
void CliBatchTest::recordsOfVerifiedRowsOnly() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (Debian package poppler-utils) reads the record");
    Cli cli;
    cli.writeFile("sites.csv", "site,object\r\nPetrov shop,101\r\n../Depot/East,102\r\n");
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        cli.extraEnvironment.insert(name, QString());
    SimulatorProcess module(cli.linkPath(1), {"--lose-write-frames", "3"});
    cli.start("COM 1", {"--records", cli.path("records")});
    QVERIFY2(cli.waitForLine("Next: row 1, "), cli.err.constData());
    module.resetNotice();
    QVERIFY2(cli.waitForLine("Next: row 2, "), cli.err.constData());
    module.swapModule();
    module.resetNotice();
    QCOMPARE(cli.finish(), 1);
    QVERIFY2(cli.err.endsWith("Rows 2: verified 1, failed 1, pending 0\n"), cli.err.constData());
    QCOMPARE(QDir(cli.path("records")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"0102-_Depot_East.pdf"});
    QProcess text;
    text.start(pdftotext, {"-layout", cli.path("records/0102-_Depot_East.pdf"), "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString record = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(record.contains(QRegularExpression("Site or customer +\\.\\./Depot/East")), qPrintable(record));
    QVERIFY2(record.contains("0102"), qPrintable(record));
    QVERIFY2(record.contains("Verified in the module on "), qPrintable(record));
}

QTEST_GUILESS_MAIN(CliBatchTest)
#include "tst_cli_batch.moc"
