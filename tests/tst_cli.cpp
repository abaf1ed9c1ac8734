// zuvori-r5k9-cli against the simulated module on a pseudo-terminal, as an installer
// runs it: every command, its output and its exit code.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace zuvori;
using zuvori::test::SimulatorProcess;
using Cli = zuvori::test::CliProcess;

namespace {
ParameterValues defaults() {
    return test::designDefaults();
}

// What a module holding `values` stores in block k, as the simulator reports it.
QByteArray storedForm(const ParameterValues& values, int k) {
    const QByteArray payload = values.encode(k);
    return block(k).shape == Shape::CountedText ? payload.mid(1) : payload;
}

// Waits until the module has seen `count` frames of a kind ("write", "read").
bool waitForFrames(SimulatorProcess& module, const char* kind, int count, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (module.frames(kind) >= count) return true;
        QTest::qWait(20);
    }
    return false;
}

// Whether the module was returned to normal operation: "Active" (0xFA) received, and
// not in program mode now.
bool returnedToNormal(SimulatorProcess& module, int activeCommands = 1) {
    const QJsonObject report = module.report();
    return report.value("frames").toObject().value("active").toInt() == activeCommands &&
           !report.value("programMode").toBool() &&
           QByteArray::fromHex(report.value("received").toString().toLatin1()).endsWith('\xFA');
}
} // namespace

class CliTest : public QObject {
    Q_OBJECT
private slots:
    void checkAFile();
    void checkSaysWhatARuleChanged_data();
    void checkSaysWhatARuleChanged();
    void compareNamesTheBlockAndItsBytes();
    void portsSayWhereEachLeads();
    void readWritesWhatTheModuleHolds();
    void writeLeavesTheFileInTheModule();
    void badFileSendsNothing();
    void noResetNoticeInTime();
    void compareListsWhatDiffers();
    void lineLostMidWrite();
    void readForScripts();
    void provisionABatch();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void outputThatIsNoFileIsNeverReplaced_data();
    void outputThatIsNoFileIsNeverReplaced();
    void aFullDiskKeepsTheOldFile();
    void modeAtTheEnd_data();
    void modeAtTheEnd();
    void interruptedJobsSayWhatTheyLeft_data();
    void interruptedJobsSayWhatTheyLeft();
    void portHeldByAnotherProgram_data();
    void portHeldByAnotherProgram();
    void wordsOfRefusals_data();
    void wordsOfRefusals();
    void readToAnUnwritableFile();
    void writeWhoseReadBackFails();
    void whatAModuleHoldsIsSavedAsItIs();
};

void CliTest::checkAFile() {
    Cli cli;
    cli.writeFile("good.r5k9", writeConfiguration(defaults()));
    QCOMPARE(cli.run({"check", cli.path("good.r5k9")}), 0);
    QVERIFY(cli.out.endsWith("good.r5k9: valid\n"));
    cli.writeFile("bad.r5k9",
                  QByteArray(writeConfiguration(defaults())).replace("\"object\": 1,", "\"object\": 10000,"));
    Cli second;
    QCOMPARE(second.run({"check", cli.path("bad.r5k9")}), 2);
    QVERIFY2(
        second.err.contains("\"object\": 10000; allowed: a whole number from 0 to 9999, or four characters "
                            "not all digits."),
        second.err.constData());
    // What a module can hold is a valid file; check says what a write would refuse.
    cli.writeFile("odd.r5k9",
                  QByteArray(writeConfiguration(defaults())).replace("\"object\": 1,", "\"object\": 9000,"));
    Cli third;
    QCOMPARE(third.run({"check", cli.path("odd.r5k9")}), 0);
    QCOMPARE(QString::fromUtf8(third.out),
             cli.path("odd.r5k9") + ": valid; a write refuses it as it stands: Obj: 9000 is outside 1 "
                                    "to 8000\n");
    Cli usage;
    QCOMPARE(usage.run({"frobnicate"}), 2);
}

// No server means no GPRS: check says what that rule changes, as a write sends it.
void CliTest::checkSaysWhatARuleChanged_data() {
    QTest::addColumn<QString>("servers");
    QTest::addColumn<bool>("gprs");
    QTest::addColumn<QString>("said");
    QTest::newRow("no server, GPRS on") << "0" << true << "; serverCount 0: GPRS written off";
    QTest::newRow("no server, GPRS off") << "0" << false << "";
    QTest::newRow("seven servers") << "7" << true << "; serverCount 7: written as 0, GPRS written off";
    QTest::newRow("two servers") << "2" << true << "";
}

void CliTest::checkSaysWhatARuleChanged() {
    QFETCH(QString, servers);
    QFETCH(bool, gprs);
    QFETCH(QString, said);
    Cli cli;
    ParameterValues values = defaults();
    values.text(Field::SRV) = servers;
    values.flags8 = gprs ? 0x02 : 0x00;
    cli.writeFile("site.r5k9", writeConfiguration(values));
    QCOMPARE(cli.run({"check", cli.path("site.r5k9")}), 0);
    QCOMPARE(QString::fromUtf8(cli.out), cli.path("site.r5k9") + ": valid" + said + "\n");
}

// The module holds a byte in block 21 that no tick shows; the file means 00. The two
// differ, and the line names the block and both bytes.
void CliTest::compareNamesTheBlockAndItsBytes() {
    Cli cli;
    cli.writeFile("site.r5k9", writeConfiguration(defaults()));
    SimulatorProcess module(cli.linkPath(1), {"--set", "21=02"});
    cli.start({"compare", "1", cli.path("site.r5k9")});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 1);
    QCOMPARE(QString::fromUtf8(cli.out),
             QString("SMS-OUTPUT REVERSE\tfile off (byte 00)\tmodule byte 02\tblock 21\n"));
}

void CliTest::portsSayWhereEachLeads() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(3), {});
    QCOMPARE(cli.run({"ports"}), 0);
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines.at(2), QString("COM 3\t%1\tpresent").arg(module.devicePath()));
    QVERIFY2(lines.at(12).startsWith("COM 13\t/dev/ttyACM0\t"), qPrintable(lines.at(12)));
}

// "COM 1" leads to the module through the link; the file holds what its EEPROM holds.
void CliTest::readWritesWhatTheModuleHolds() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(1),
                            {"--set", "3=323130303432", "--set", "9=78", "--set", "16=696e74"});
    cli.start({"read", "COM 1", "-o", cli.path("read.r5k9"), "--wait", "10"});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    const int exitCode = cli.finish();
    QVERIFY2(exitCode == 0, cli.err.constData());
    QVERIFY2(cli.out.startsWith("object 0042\tsaved to " + cli.path("read.r5k9").toUtf8() + "\t"),
             cli.out.constData());
    QVERIFY(returnedToNormal(module));
    QVERIFY2(cli.err.contains("Module returned to normal operation"), cli.err.constData());
    QFile file(cli.path("read.r5k9"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const auto read = readConfiguration(file.readAll());
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    const ParameterValues values = std::get<ParameterValues>(read);
    QCOMPARE(values.text(Field::Obj), QString("0042"));
    QCOMPARE(values.text(Field::Sys), QString("2"));
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(storedForm(values, k), module.stored(k));
    QCOMPARE(module.frames("write"), 0);
}

void CliTest::writeLeavesTheFileInTheModule() {
    Cli cli;
    ParameterValues wanted = defaults();
    wanted.text(Field::Obj) = "0777";
    wanted.text(Field::GSMnum) = "+359888765432";
    wanted.text(Field::APNps) = "s3cret";
    wanted.flags8 = 0x83;
    wanted.outputReverse = true;
    cli.writeFile("site.r5k9", writeConfiguration(wanted));
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start({"write", module.devicePath(), cli.path("site.r5k9")});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.out.startsWith("object 0777\tverified\t") && cli.out.endsWith(" s\n") &&
                 cli.out.count('\n') == 1,
             cli.out.constData());
    QVERIFY(returnedToNormal(module));
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(module.stored(k), storedForm(wanted, k));
    // The same, written out, so that a wrong encoding cannot agree with itself.
    QCOMPARE(module.stored(1), QByteArray("+359888765432"));
    QCOMPARE(module.stored(3), QByteArray("110777"));
    QCOMPARE(module.stored(5), QByteArray("\xC0\x83", 2));
    QCOMPARE(module.stored(18), QByteArray("s3cret"));
    QCOMPARE(module.stored(21), QByteArray(1, '\x01'));
    QCOMPARE(module.frames("write"), 21);
}

void CliTest::badFileSendsNothing() {
    Cli cli;
    cli.writeFile("bad.r5k9", "{\"format\": \"zuvori-r5k9-configuration\"}");
    SimulatorProcess module(cli.linkPath(1), {});
    QCOMPARE(cli.run({"write", "1", cli.path("bad.r5k9")}), 2);
    QVERIFY2(cli.err.contains("\"version\""), cli.err.constData());
    QTest::qWait(100);
    QCOMPARE(module.received(), QByteArray());
}

void CliTest::noResetNoticeInTime() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(1), {});
    QCOMPARE(cli.run({"read", "COM1", "--wait", "1"}), 4);
    QVERIFY2(cli.err.contains("No reset notice within 1 s"), cli.err.constData());
    QCOMPARE(module.received(), QByteArray());
    Cli noPort;
    QCOMPARE(noPort.run({"read", "COM 2", "--wait", "1"}), 3); // no link, no /dev/ttyS1 to open here
}

void CliTest::compareListsWhatDiffers() {
    Cli cli;
    cli.writeFile("site.r5k9", writeConfiguration(defaults()));
    // The APN holds a tab: shown escaped, it cannot pass for a column of its own.
    SimulatorProcess module(cli.linkPath(1), {"--set", "9=78", "--set", "16=69096e74"});
    cli.start({"compare", "1", cli.path("site.r5k9")});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 1);
    QCOMPARE(QString::fromUtf8(cli.out),
             QString("Alarm\tfile 2\tmodule 120\tblock 9\nAPN\tfile \tmodule i\\x09nt\tblock 16\n"));
    QCOMPARE(module.frames("write"), 0);
    QVERIFY(returnedToNormal(module));

    // For scripts: one JSON object, the same differences.
    Cli script;
    script.start({"compare", module.devicePath(), cli.path("site.r5k9"), "--json"});
    QVERIFY(script.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(script.finish(), 1);
    const QList<QByteArray> lines = script.out.split('\n');
    QCOMPARE(lines.size(), 2); // one object, then the end of its line
    const QJsonObject result = QJsonDocument::fromJson(lines.first()).object();
    QCOMPARE(result.value("exitCode").toInt(), 1);
    QCOMPARE(result.value("verified").toBool(), false);
    const QJsonArray differences = result.value("differences").toArray();
    QCOMPARE(differences.size(), 2);
    QCOMPARE(differences.at(0).toObject().value("parameter").toString(), QString("Alarm"));
    QCOMPARE(differences.at(0).toObject().value("module").toString(), QString("120"));
    QCOMPARE(differences.at(0).toObject().value("block").toInt(), 9);
    QCOMPARE(result.value("normalOperation").toBool(), true);
    QVERIFY(returnedToNormal(module, 2));
}

// The module hangs up after a few frames: the port is gone, and the program says so.
void CliTest::lineLostMidWrite() {
    Cli cli;
    cli.writeFile("site.r5k9", writeConfiguration(defaults()));
    SimulatorProcess module(cli.linkPath(1), {"--hang-up-after", "5"});
    cli.start({"write", "1", cli.path("site.r5k9")});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 3);
    QVERIFY2(cli.err.contains("The port was lost"), cli.err.constData());
    QVERIFY2(cli.err.contains("The module may still be in program mode: reset it"), cli.err.constData());
}

// read --json: the outcome and the configuration in one object.
void CliTest::readForScripts() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(1), {"--set", "3=323130303432", "--set", "18=73336372337421"});
    cli.start({"read", "1", "--json"});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 0);
    const QJsonObject result = QJsonDocument::fromJson(cli.out).object();
    QCOMPARE(result.value("exitCode").toInt(), 0);
    QCOMPARE(result.value("object").toString(), QString("0042"));
    const QJsonObject configuration = result.value("configuration").toObject();
    QCOMPARE(configuration.value("format").toString(), QString("zuvori-r5k9-configuration"));
    QCOMPARE(configuration.value("object").toInt(), 42);
    QCOMPARE(configuration.value("station").toInt(), 2);
    // The password stays in the module: standard output says only that one is set.
    QVERIFY2(!cli.out.contains("s3cr3t!"), cli.out.constData());
    QVERIFY(!configuration.contains("apnPassword"));
    QCOMPARE(configuration.value("apnPasswordSet").toBool(), true);
    QCOMPARE(result.value("normalOperation").toBool(), true);
}

// Three modules in a row; the first loses a frame on the line and is reported, not
// counted as verified; the batch goes on; the third is stopped by Ctrl-C 7 frames into
// its write, which the batch counts and says, leaving that module in program mode.
void CliTest::provisionABatch() {
    Cli cli;
    ParameterValues wanted = defaults();
    wanted.text(Field::Obj) = "0123";
    cli.writeFile("site.r5k9", writeConfiguration(wanted));
    SimulatorProcess module(cli.linkPath(1), {"--lose-write-frames", "3"}); // the first module's identity
    cli.start({"provision", "1", cli.path("site.r5k9"), "--count", "3"});
    for (int n = 1; n <= 3; ++n) {
        QVERIFY2(cli.waitForLine("Reset or power the module now...", n, 15000), cli.err.constData());
        module.resetNotice();
        if (n < 3)
            QVERIFY2(cli.waitForLine("Next module: connect and reset it", n, 30000), cli.err.constData());
    }
    QVERIFY(waitForFrames(module, "write", 2 * kBlockCount + 7));
    cli.signal(SIGINT);
    QCOMPARE(cli.finish(60000), 5);
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith("1\tobject 0001\tdiffers: Obj: file 0123, module 0001\t"),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith("2\tobject 0123\tverified\t"), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith("3\tobject 0123\tInterrupted during the write: the module may hold a "
                                    "partly written configuration; write it again\t"),
             qPrintable(lines.at(2)));
    QVERIFY2(cli.err.contains("Written 3, verified 1, failed 1, interrupted 1"), cli.err.constData());
    QCOMPARE(cli.err.count("Module returned to normal operation"), 2);
    QVERIFY2(cli.err.contains("The module stays in program mode"), cli.err.constData());
    // Modules 1 and 2 were sent "Active"; the third stays in program mode.
    const QJsonObject report = module.report();
    QCOMPARE(report.value("frames").toObject().value("active").toInt(), 2);
    QCOMPARE(report.value("programMode").toBool(), true);
}

// Where a read leaves the module: back in normal operation, also after a failed read;
// in program mode only when asked.
void CliTest::modeAtTheEnd_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("words");
    QTest::newRow("read") << QStringList() << QStringList() << 0 << true
                          << "Module returned to normal operation";
    QTest::newRow("read, block 2 unanswered") << QStringList() << QStringList{"--silent-from", "2"} << 4
                                              << true << "Module returned to normal operation";
    QTest::newRow("--stay-in-program-mode")
        << QStringList{"--stay-in-program-mode"} << QStringList() << 0 << false
        << "The module stays in program mode (--stay-in-program-mode)";
}

void CliTest::modeAtTheEnd() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, faults);
    QFETCH(int, exitCode);
    QFETCH(bool, normal);
    QFETCH(QString, words);
    Cli cli;
    SimulatorProcess module(cli.linkPath(1), faults);
    cli.start(QStringList{"read", "1", "-o", cli.path("read.r5k9")} + options);
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), exitCode);
    QVERIFY2(cli.err.contains(words.toUtf8()), cli.err.constData());
    if (normal) {
        QVERIFY(returnedToNormal(module));
    } else {
        const QJsonObject report = module.report();
        QCOMPARE(report.value("frames").toObject().value("active").toInt(), 0);
        QCOMPARE(report.value("programMode").toBool(), true);
    }
}

// Ctrl-C or SIGTERM at a chosen moment: the words and code say what the module holds;
// a module stopped mid-write stays in program mode, one stopped mid-read returns to
// normal operation; the port is free again afterwards.
void CliTest::interruptedJobsSayWhatTheyLeft_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("frameKind"); // the frames to wait for; empty: the wait for a reset
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("activeCommands");
    QTest::addColumn<bool>("programMode");
    const QString midWrite =
        "Interrupted during the write: the module may hold a partly written configuration; "
        "write it again";
    QTest::newRow("write, SIGINT after 3 frames")
        << "write" << SIGINT << "write" << 3 << 5 << midWrite << 0 << true;
    QTest::newRow("write, SIGTERM after 3 frames")
        << "write" << SIGTERM << "write" << 3 << 5 << midWrite << 0 << true;
    QTest::newRow("read, SIGINT while waiting")
        << "read" << SIGINT << "" << 0 << 6
        << "Interrupted while waiting for the module: nothing was written to it" << 0 << false;
    QTest::newRow("read, SIGTERM mid-read")
        << "read" << SIGTERM << "read" << 10 << 6
        << "Interrupted during the read: nothing was written to the module" << 1 << false;
}

void CliTest::interruptedJobsSayWhatTheyLeft() {
    QFETCH(QString, command);
    QFETCH(int, signal);
    QFETCH(QString, frameKind);
    QFETCH(int, frames);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
    QFETCH(int, activeCommands);
    QFETCH(bool, programMode);
    Cli cli;
    cli.writeFile("site.r5k9", writeConfiguration(defaults()));
    // Block 10 stays unanswered, so that a read is still running when the signal comes.
    SimulatorProcess module(cli.linkPath(1), {"--silent-from", "10"});
    QStringList arguments{command, "1"};
    if (command == "write") arguments << cli.path("site.r5k9");
    cli.start(arguments);
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    if (!frameKind.isEmpty()) {
        module.resetNotice();
        QVERIFY(waitForFrames(module, qPrintable(frameKind), frames));
    }
    cli.signal(signal);
    QVERIFY(cli.process.waitForFinished(10000));
    QCOMPARE(cli.finish(), exitCode);
    QVERIFY2(cli.err.contains(words.toUtf8()), cli.err.constData());
    const QJsonObject report = module.report();
    QCOMPARE(report.value("frames").toObject().value("active").toInt(), activeCommands);
    QCOMPARE(report.value("programMode").toBool(), programMode);
    if (programMode) QVERIFY2(cli.err.contains("The module stays in program mode"), cli.err.constData());
    // The port and its lock are free: the next command opens it and waits for a module.
    Cli next;
    QCOMPARE(next.run({"read", "1", "--wait", "1"}), 4);
}

// A port that another program holds: the first words say so, not the group advice. A
// lock file that cannot be written (a file-size limit of nothing stands in for a full
// disk or a lock folder that refuses it) looks the same to the platform, yet no other
// program is there: the words say the port could not be locked or opened instead.
void CliTest::portHeldByAnotherProgram_data() {
    QTest::addColumn<bool>("heldByHolder");
    QTest::addColumn<QByteArray>("firstWords");
    QTest::addColumn<QByteArray>("notSaid");
    QTest::newRow("held by another program")
        << true << QByteArray(" is in use by another program (process ") << QByteArray("could not be");
    QTest::newRow("a lock file that cannot be written")
        << false << QByteArray(" could not be locked or opened: ") << QByteArray("another program");
}

void CliTest::portHeldByAnotherProgram() {
    QFETCH(bool, heldByHolder);
    QFETCH(QByteArray, firstWords);
    QFETCH(QByteArray, notSaid);
    Cli holder;
    SimulatorProcess module(holder.linkPath(1), {});
    if (heldByHolder) {
        holder.start({"read", "1", "--wait", "30"});
        QVERIFY(holder.waitForLine("Reset or power the module now..."));
    }
    Cli second;
    if (!heldByHolder)
        second.childSetup = [] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
    QCOMPARE(second.run({"read", module.devicePath(), "--wait", "1"}), 3);
    QVERIFY2(second.err.startsWith(module.devicePath().toUtf8() + firstWords), second.err.constData());
    QVERIFY2(!second.err.contains(notSaid), second.err.constData());
    QCOMPARE(module.received(), QByteArray());
    if (!heldByHolder) return;
    holder.signal(SIGINT);
    QCOMPARE(holder.finish(), 6);
}

// Refused before anything is sent, in words that name what was given, escaped.
void CliTest::wordsOfRefusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<QByteArray>("notSaid");
    QTest::newRow("a device path") << QStringList{"read", "/nonexistent/ttyZ9", "--wait", "1"} << 3
                                   << QByteArray("/nonexistent/ttyZ9 could not be opened: ")
                                   << QByteArray("COM 1");
    QTest::newRow("--wait beyond a day") << QStringList{"read", "1", "--wait", "2147484"} << 2
                                         << QByteArray("--wait needs a number of seconds from 1 to 86400")
                                         << QByteArray("could not be opened");
    QTest::newRow("control characters")
        << QStringList{"check", "/nonexistent/\x1b[2Jred\tsite.r5k9"} << 2
        << QByteArray("/nonexistent/\\x1b[2Jred\\x09site.r5k9: ") << QByteArray("\x1b");
}

void CliTest::wordsOfRefusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    QFETCH(QByteArray, notSaid);
    Cli cli;
    QCOMPARE(cli.run(arguments), exitCode);
    QVERIFY2(cli.err.contains(said), cli.err.constData());
    QVERIFY2(!cli.err.contains(notSaid), cli.err.constData());
}

// The read went well but its file cannot be written: the JSON says the same as the exit code.
void CliTest::readToAnUnwritableFile() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(1), {});
    const QString target = cli.path("no-such-folder/site.r5k9");
    cli.start({"read", "1", "-o", target, "--json"});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 2);
    const QJsonObject result = QJsonDocument::fromJson(cli.out).object();
    QCOMPARE(result.value("exitCode").toInt(), 2);
    QCOMPARE(result.value("verified").toBool(), false);
    QVERIFY2(result.value("error").toString().contains(target), cli.out.constData());
    QVERIFY(returnedToNormal(module));
}

// Every frame confirmed, the read-back cut off: the words say that, not that the write
// did not finish; the module still returns to normal operation.
void CliTest::writeWhoseReadBackFails() {
    Cli cli;
    ParameterValues wanted = defaults();
    wanted.text(Field::Obj) = "0777";
    cli.writeFile("site.r5k9", writeConfiguration(wanted));
    SimulatorProcess module(cli.linkPath(1), {"--silent-from", "21"});
    cli.start({"write", "1", cli.path("site.r5k9")});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 4);
    QVERIFY2(cli.out.startsWith(
                 "object 0777\tThe write could not be verified: The module did not answer block 21."),
             cli.out.constData());
    QVERIFY2(!cli.out.contains("did not finish") && !cli.err.contains("did not finish"), cli.out.constData());
    QCOMPARE(module.frames("write"), kBlockCount);
    QVERIFY(returnedToNormal(module));
}

void CliTest::onlyRegularFilesAreRead_data() {
    QTest::addColumn<QStringList>("command"); // FILE stands for the file
    QTest::addColumn<QString>("kind");
    const QStringList commands[] = {{"check", "FILE"},
                                    {"write", "1", "FILE"},
                                    {"compare", "1", "FILE"},
                                    {"provision", "1", "FILE", "--count", "1"}};
    for (const QStringList& command : commands) {
        QTest::newRow(qPrintable(command.first() + " a FIFO")) << command << "a FIFO";
        QTest::newRow(qPrintable(command.first() + " /dev/null")) << command << "a character device";
        QTest::newRow(qPrintable(command.first() + " a folder")) << command << "a directory";
    }
}

// A FIFO would hold the program in open() for ever: it is refused at once, as is a
// device or a folder, naming what it is; nothing is sent.
void CliTest::onlyRegularFilesAreRead() {
    QFETCH(QStringList, command);
    QFETCH(QString, kind);
    Cli cli;
    QString path = cli.path("site.r5k9");
    if (kind == "a FIFO")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "a directory")
        QVERIFY(QDir(cli.home.path()).mkdir("site.r5k9"));
    else
        path = "/dev/null";
    SimulatorProcess module(cli.linkPath(1), {});
    command.replace(command.indexOf("FILE"), path);
    cli.start(command);
    QCOMPARE(cli.finish(5000), 2);
    QCOMPARE(QString::fromUtf8(cli.err), QString("%1 is %2, not a regular file\n").arg(path, kind));
    QCOMPARE(module.received(), QByteArray());
}

void CliTest::outputThatIsNoFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "a FIFO";
    QTest::newRow("a folder") << "a directory";
    QTest::newRow("a device node") << "a character device";
}

// read -o onto a FIFO, a device or a folder: refused before any module is read, and
// what is there stays what it was.
void CliTest::outputThatIsNoFileIsNeverReplaced() {
    QFETCH(QString, kind);
    Cli cli;
    const QString path = cli.path("site.r5k9");
    const QByteArray name = QFile::encodeName(path);
    if (kind == "a FIFO")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "a directory")
        QVERIFY(QDir(cli.home.path()).mkdir("site.r5k9"));
    else if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("making a device node needs root; /dev/null itself is not put at risk");
    struct stat before {};
    QCOMPARE(::lstat(name.constData(), &before), 0);
    SimulatorProcess module(cli.linkPath(1), {});
    cli.start({"read", "1", "-o", path, "--wait", "3"});
    QCOMPARE(cli.finish(5000), 2);
    QCOMPARE(QString::fromUtf8(cli.err), QString("%1 is %2, not a regular file\n").arg(path, kind));
    struct stat after {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(module.received(), QByteArray());
}

// The disk fills while read -o writes (a file-size limit stands in for it): the file
// that was there stays whole, nothing is left beside it, and the program says so with
// exit code 2.
void CliTest::aFullDiskKeepsTheOldFile() {
    Cli cli;
    const QByteArray old = writeConfiguration(defaults());
    cli.writeFile("site.r5k9", old);
    SimulatorProcess module(cli.linkPath(1), {"--set", "3=323130303432"});
    cli.childSetup = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 300; // room for a lock file, not for a configuration
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    cli.start({"read", "1", "-o", cli.path("site.r5k9"), "--wait", "10"});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QCOMPARE(cli.finish(), 2);
    QVERIFY2(cli.err.contains(QString("%1: %2; the configuration was not saved\n")
                                  .arg(cli.path("site.r5k9"), QString::fromLocal8Bit(std::strerror(EFBIG)))
                                  .toUtf8()),
             cli.err.constData());
    QFile file(cli.path("site.r5k9"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(cli.home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"site.r5k9"});
}

// A module holding values a write refuses (an empty GSM_1, test period 245, a tab in the
// APN, ring mode byte 2, output reverse byte 2): read -o saves them as they are, check
// takes the file and says what a write refuses, and write refuses it before anything is
// sent.
void CliTest::whatAModuleHoldsIsSavedAsItIs() {
    Cli cli;
    SimulatorProcess module(cli.linkPath(1), {"--set", "1=", "--set", "4=f5", "--set", "16=696e0974", "--set",
                                              "20=02", "--set", "21=02"});
    cli.start({"read", "1", "-o", cli.path("site.r5k9"), "--wait", "10"});
    QVERIFY(cli.waitForLine("Reset or power the module now..."));
    module.resetNotice();
    QVERIFY2(cli.finish() == 0, cli.err.constData());
    QVERIFY2(
        cli.err.contains("The module holds what a write would refuse: GSM_1: \"\" is not a phone number"),
        cli.err.constData());
    QFile file(cli.path("site.r5k9"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char* line : {"\"gsm1\": \"\",", "\"testPeriod\": 245,", "\"apn\": \"in\\tt\",",
                             "\"ringMode\": 2,", "\"outputReverse\": 2,"})
        QVERIFY2(bytes.contains(line), line);
    const auto read = readConfiguration(bytes);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(storedForm(std::get<ParameterValues>(read), k), module.stored(k));

    Cli check;
    QCOMPARE(check.run({"check", cli.path("site.r5k9")}), 0);
    QCOMPARE(QString::fromUtf8(check.out),
             cli.path("site.r5k9") + ": valid; a write refuses it as it stands: GSM_1: \"\" is not a phone "
                                     "number (digits, with an optional leading \"+\")\n");
    SimulatorProcess other(cli.linkPath(2), {});
    Cli write;
    QCOMPARE(write.run({"write", "2", cli.path("site.r5k9")}), 2);
    QVERIFY2(write.err.contains("a write refuses it: GSM_1: \"\" is not a phone number"),
             write.err.constData());
    QVERIFY2(write.err.contains("Nothing was sent."), write.err.constData());
    QCOMPARE(other.received(), QByteArray());

    // Ring mode alone: the write's options are two.
    ParameterValues ring = std::get<ParameterValues>(read);
    ring.text(Field::GSMnum) = "359";
    ring.text(Field::Test) = "2";
    ring.text(Field::APN) = "int";
    cli.writeFile("ring.r5k9", writeConfiguration(ring));
    Cli ringWrite;
    QCOMPARE(ringWrite.run({"write", "2", cli.path("ring.r5k9")}), 2);
    QVERIFY2(ringWrite.err.contains("Ring mode: the byte 2 is neither RING-ALARM (1) nor RING-RESTORE (0)."),
             ringWrite.err.constData());
    QCOMPARE(other.received(), QByteArray());

    // The output reverse alone: its tick sends 1 or 0.
    ring.ringMode = 1;
    cli.writeFile("reverse.r5k9", writeConfiguration(ring));
    Cli reverseWrite;
    QCOMPARE(reverseWrite.run({"write", "2", cli.path("reverse.r5k9")}), 2);
    QVERIFY2(reverseWrite.err.contains("SMS-OUTPUT REVERSE: the byte 2 is neither on (1) nor off (0)."),
             reverseWrite.err.constData());
    QCOMPARE(other.received(), QByteArray());
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
