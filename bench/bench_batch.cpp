// A sites sheet provisioned by zuvori-r5k9-cli on 1, 2 and 4 ports at once, each port a
// simulated module paced at 19200 8N1 that is reset as soon as the program asks for it
// (and swapped for a fresh one after each module): modules per minute for each number of
// ports against n times the rate of one, and each module's time from its reset notice to
// its result line against the protocol's floor for one module. The floor is given twice:
// for the write alone, and with the identity read (block 3) that the batch does first.
#include "BenchClock.h"
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/DesignDefaults.h"
#include "support/SimulatorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

using namespace zuvori;

namespace {
constexpr int kModulesPerPort = 3;
constexpr double kBytesPerMs = 1.92; // 19200 baud, 10 bits a byte

ParameterValues templateValues() {
    ParameterValues values = test::designDefaults();
    values.text(Field::APN) = QStringLiteral("internet.example.bg");
    return values;
}

int replyBytes(const ParameterValues& values, int lastBlock) {
    int bytes = 0;
    for (int k = 1; k <= lastBlock; ++k)
        bytes += 1 + int(values.encode(k).size()) + 2; // c1, the value, "#\r"
    return bytes;
}

// The line's share of one module's write, as bench_provision counts it.
double writeFloorMs(const ParameterValues& values) {
    const double handshake = 2 / kBytesPerMs;
    const double writing = 21 * 500.0 + 1 / kBytesPerMs;
    const double reading = 500.0 + replyBytes(values, kBlockCount) / kBytesPerMs;
    return handshake + writing + reading;
}

// The identity read before it: one request tick, then the replies of blocks 1 to 3.
double identityFloorMs(const ParameterValues& values) {
    return 500.0 + replyBytes(values, 3) / kBytesPerMs;
}

struct Run {
    double modulesPerMinute = 0;
    std::vector<double> perModule;
    bool allVerified = false;
};

Run runBatch(int ports) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("zuvori-r5k9"));
    QFile file(home.filePath(QStringLiteral("site.r5k9")));
    if (!file.open(QIODevice::WriteOnly) || file.write(writeConfiguration(templateValues())) < 0) return {};
    file.close();
    QByteArray sheet = "site,object\n";
    const int rows = ports * kModulesPerPort;
    for (int n = 1; n <= rows; ++n)
        sheet += QByteArray("site ") + QByteArray::number(n) + ',' + QByteArray::number(100 + n) + '\n';
    QFile sheetFile(home.filePath(QStringLiteral("sites.csv")));
    if (!sheetFile.open(QIODevice::WriteOnly) || sheetFile.write(sheet) < 0) return {};
    sheetFile.close();

    std::vector<std::unique_ptr<test::SimulatorProcess>> modules;
    QStringList names;
    for (int p = 1; p <= ports; ++p) {
        modules.push_back(std::make_unique<test::SimulatorProcess>(
            home.filePath(QStringLiteral("zuvori-r5k9/com%1").arg(p)), QStringList{"--paced"}));
        names << QStringLiteral("COM %1").arg(p);
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(ZUVORI_CLI_PATH), {"provision", names.join(','), file.fileName(), "--sites",
                                                sheetFile.fileName(), "--log", home.filePath("log.csv")});
    Run run;
    QByteArray err, out;
    std::map<int, int> asked, ended;
    std::map<int, double> notice;
    int lines = 0;
    double first = 0, last = 0;
    const double start = nowMs();
    while (cli.state() != QProcess::NotRunning && nowMs() - start < 300000) {
        QTest::qWait(1);
        out += cli.readAllStandardOutput();
        const QList<QByteArray> done = out.split('\n');
        for (int i = lines; i < done.size() - 1; ++i) {
            const QList<QByteArray> fields = done.at(i).split('\t');
            const int port = names.indexOf(QString::fromUtf8(fields.value(3))) + 1;
            run.perModule.push_back(nowMs() - notice[port]);
            ++ended[port];
            last = nowMs();
        }
        lines = int(done.size()) - 1;
        err += cli.readAllStandardError();
        // Each port's module is reset as soon as the program waits for one there; the one
        // it has written makes way for a fresh one first.
        for (int p = 1; p <= ports; ++p) {
            const QByteArray prompt =
                ports > 1 ? names.at(p - 1).toUtf8() + ": Next: " : QByteArray("Next: ");
            if (err.count(prompt) > asked[p]) {
                ++asked[p];
                if (ended[p] > 0) modules.at(p - 1)->swapModule();
                modules.at(p - 1)->resetNotice();
                notice[p] = nowMs();
                if (first == 0) first = notice[p];
            }
        }
    }
    run.allVerified = out.count("\tverified\t") == rows && cli.exitCode() == 0;
    if (last > first) run.modulesPerMinute = double(run.perModule.size()) * 60000.0 / (last - first);
    return run;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const ParameterValues values = templateValues();
    const double writeFloor = writeFloorMs(values);
    const double batchFloor = writeFloor + identityFloorMs(values);
    double oneRate = 0;
    for (int ports : {1, 2, 4}) {
        const Run run = runBatch(ports);
        if (ports == 1) oneRate = run.modulesPerMinute;
        const double median = percentile(run.perModule, 50);
        const double worst = percentile(run.perModule, 100);
        char name[100], figure[300];
        std::snprintf(name, sizeof name, "10. Sites sheet on %d port%s, paced at 19200 8N1", ports,
                      ports > 1 ? "s" : "");
        std::snprintf(
            figure, sizeof figure,
            "%zu modules, %.2f a minute (%.2f x one port); median %.0f ms, worst %.0f ms from reset "
            "notice to result; floor %.0f ms for the write, %.0f ms with the identity read; worst / "
            "write floor %.3f, worst / floor with identity %.3f%s",
            run.perModule.size(), run.modulesPerMinute, oneRate > 0 ? run.modulesPerMinute / oneRate : 0,
            median, worst, writeFloor, batchFloor, worst / writeFloor, worst / batchFloor,
            run.allVerified ? "" : "; NOT ALL VERIFIED");
        const bool scales = ports == 1 || run.modulesPerMinute >= 0.95 * ports * oneRate;
        result(name, figure, ">= 0.95 x n x one port's rate; each module <= 1.03 x floor",
               run.allVerified && scales && worst <= 1.03 * writeFloor);
    }
    return 0;
}
