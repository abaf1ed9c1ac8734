// What the desk's look at the ports costs: COM 1 to 16 as mapped and every serial
// device the system lists, named. The desk looks once a second, on a thread of its own.
#include "BenchClock.h"
#include "serial/PortListing.h"
#include "support/Pty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {
constexpr int kLooks = 200;

// Processor time of this thread: what a look takes from the machine, however busy the
// other cores are.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
// A look a second may take at most one percent of one core.
constexpr double kGoalMedianMs = 10.0;

void measure(const char* name, const QString& linkFolder) {
    std::vector<double> times, cpu;
    int present = 0;
    for (int i = 0; i < kLooks; ++i) {
        const double start = nowMs();
        const double startCpu = threadCpuMs();
        const QList<zuvori::ListedPort> ports = zuvori::listedPorts(linkFolder);
        cpu.push_back(threadCpuMs() - startCpu);
        times.push_back(nowMs() - start);
        present = 0;
        for (const zuvori::ListedPort& port : ports)
            present += port.present ? 1 : 0;
    }
    const double median = percentile(cpu, 50);
    char figure[240];
    std::snprintf(
        figure, sizeof figure,
        "processor time median %.2f ms, 99th percentile %.2f ms; elapsed median %.2f ms; %d looks (%d "
        "present)",
        median, percentile(cpu, 99), percentile(times, 50), kLooks, present);
    char goal[64];
    std::snprintf(goal, sizeof goal, "processor time median <= %.0f ms", kGoalMedianMs);
    result(name, figure, goal, median <= kGoalMedianMs);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir empty;
    measure("11a. A look at the ports, no comN links", empty.path());

    QTemporaryDir folder;
    std::vector<std::unique_ptr<zuvori::test::Pty>> ptys;
    for (int n = 1; n <= 16; ++n) {
        ptys.push_back(std::make_unique<zuvori::test::Pty>());
        QFile::link(ptys.back()->devicePath(), QDir(folder.path()).filePath(QStringLiteral("com%1").arg(n)));
    }
    measure("11b. A look at the ports, 16 comN links to pseudo-terminals", folder.path());
    return 0;
}
