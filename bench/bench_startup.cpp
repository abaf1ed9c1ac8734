// Start-up and memory: process start to the window shown, and peak resident memory,
// for the tool and for a bare window with the same number of widgets of each kind.
#include "BenchClock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace {
// One probe run's figures; all stay zero, and widgets stays empty, when the probe's output is too
// short to parse.
struct Sample {
    double shownMs = 0;
    double rssKiB = 0;
    QStringList widgets;
};

// Runs the probe offscreen and hands it the launch time through BENCH_LAUNCH_MS, so the probe can
// measure from there to its window being shown.
Sample once(const QString& probe, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BENCH_LAUNCH_MS", QString::number(nowMs(), 'f', 3));
    process.setProcessEnvironment(env);
    process.start(probe, arguments);
    process.waitForFinished(20000);
    // simplified() collapses runs of whitespace, so the output splits into single words.
    const QStringList words =
        QString::fromLatin1(process.readAllStandardOutput()).simplified().split(' ', Qt::SkipEmptyParts);
    Sample sample;
    // Eleven words are needed: word 1 is the shown time in ms, word 3 is resident KiB, and words 5
    // to 10 are six widget counts.
    if (words.size() >= 11) {
        sample.shownMs = words.at(1).toDouble();
        sample.rssKiB = words.at(3).toDouble();
        sample.widgets = words.mid(5, 6);
    }
    return sample;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString probe = QCoreApplication::applicationDirPath() + "/startup_probe";
    // The floor window is built from these counts, so both sides carry the same widgets.
    const QStringList counts = once(probe, {"tool"}).widgets; // warms the caches, counts the widgets
    std::vector<double> toolMs, toolRss, floorMs, floorRss;
    // Tool and floor runs alternate, so a slow spell of the machine weighs on both.
    for (int i = 0; i < 15; ++i) {
        const Sample tool = once(probe, {"tool"});
        const Sample floor = once(probe, QStringList{"floor"} + counts);
        toolMs.push_back(tool.shownMs);
        toolRss.push_back(tool.rssKiB);
        floorMs.push_back(floor.shownMs);
        floorRss.push_back(floor.rssKiB);
    }
    const double t = percentile(toolMs, 50), f = percentile(floorMs, 50);
    const double tr = percentile(toolRss, 50), fr = percentile(floorRss, 50);
    char figure[200];
    std::snprintf(figure, sizeof figure, "start to shown: tool %.1f ms, floor %.1f ms (%.2f x)", t, f, t / f);
    result("5a. Start-up (median of 15, offscreen)", figure, "<= 1.5 x the floor", t / f <= 1.5);
    std::snprintf(figure, sizeof figure, "peak resident: tool %.0f KiB, floor %.0f KiB (%.2f x); widgets %s",
                  tr, fr, tr / fr, qPrintable(counts.join('/')));
    result("5b. Memory", figure, "<= 1.5 x the floor", tr / fr <= 1.5);
    return 0;
}
