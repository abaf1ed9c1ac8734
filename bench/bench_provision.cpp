// A batch of modules written by zuvori-r5k9-cli against the simulated module paced at
// 19200 8N1: the time from each module's reset notice to its result line, against the
// protocol's own floor for one module (the handshake, 21 write frames 500 ms apart, the
// last acknowledgement and one full read-back), as a ratio.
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

using namespace zuvori;

namespace {
constexpr int kModules = 3;
constexpr double kBytesPerMs = 1.92; // 19200 baud, 10 bits a byte

ParameterValues defaults() {
    ParameterValues values = test::designDefaults();
    values.text(Field::APN) = QStringLiteral("internet.example.bg");
    return values;
}

// The line's share of one module. The simulator paces what the module sends at 19200
// baud; the tool's own frames cross the pseudo-terminal at once, so they count nothing.
double floorMs(const ParameterValues& values) {
    int replyBytes = 0;
    for (int k = 1; k <= kBlockCount; ++k)
        replyBytes += 1 + int(values.encode(k).size()) + 2;  // c1, the value, "#\r"
    const double handshake = 2 / kBytesPerMs;                // the notice and the confirmation
    const double writing = 21 * 500.0 + 1 / kBytesPerMs;     // the last frame at 21 x 500 ms, its "!"
    const double reading = 500.0 + replyBytes / kBytesPerMs; // the read-back: one tick, then the replies
    return handshake + writing + reading;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("zuvori-r5k9"));
    const ParameterValues values = defaults();
    QFile file(home.filePath(QStringLiteral("site.r5k9")));
    if (!file.open(QIODevice::WriteOnly) || file.write(writeConfiguration(values)) < 0) return 1;
    file.close();

    test::SimulatorProcess module(home.filePath(QStringLiteral("zuvori-r5k9/com1")), {"--paced"});
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(ZUVORI_CLI_PATH),
              {"provision", "1", file.fileName(), "--count", QString::number(kModules)});
    std::vector<double> perModule;
    QByteArray err, out;
    double notice = 0;
    int asked = 0;
    const double start = nowMs();
    while (cli.state() != QProcess::NotRunning && nowMs() - start < 120000) {
        QTest::qWait(1);
        // A module's result line first: the next module's prompt may come in the same pass.
        out += cli.readAllStandardOutput();
        const int lines = int(out.count('\n'));
        if (lines > int(perModule.size())) perModule.push_back(nowMs() - notice);
        err += cli.readAllStandardError();
        // Reset the module as soon as the program waits for it.
        if (err.count("Reset or power the module now...") > asked) {
            ++asked;
            module.resetNotice();
            notice = nowMs();
        }
    }
    const bool allVerified = out.count("\tverified\t") == kModules;
    const double floor = floorMs(values);
    const double median = percentile(perModule, 50);
    char figure[200];
    std::snprintf(figure, sizeof figure,
                  "%zu modules, median %.0f ms from reset notice to result; floor %.0f ms; ratio %.3f%s",
                  perModule.size(), median, floor, median / floor, allVerified ? "" : "; NOT ALL VERIFIED");
    // Below the floor would mean the measurement, not the tool, is wrong.
    result("8. Provisioned module, paced at 19200 8N1", figure, "<= 1.03 x floor",
           allVerified && perModule.size() == size_t(kModules) && median / floor >= 1.0 &&
               median / floor <= 1.03);
    return 0;
}
