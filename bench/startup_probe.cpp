// One start of the tool's window (or of the floor: a bare window with as many widgets of
// each kind) to the moment it is shown. Prints the time since BENCH_LAUNCH_MS, taken
// by the parent just before it started this process, and the peak resident memory.
//   startup_probe tool
//   startup_probe floor lineedits labels checkboxes radios buttons combos
#include "serial/SerialPort.h"
#include "ui/TerminalWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

template <typename T> int count(QWidget& w) {
    return int(w.findChildren<T*>().size());
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool tool = argc > 1 && QByteArray(argv[1]) == "tool";
    std::unique_ptr<zuvori::SerialPort> port;
    std::unique_ptr<QWidget> window;
    if (tool) {
        port = std::make_unique<zuvori::SerialPort>(QString());
        window = std::make_unique<zuvori::TerminalWindow>(*port);
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(357, 264);
        int y = 0;
        const auto place = [&](QWidget* w) { w->setGeometry(0, (y++ * 7) % 250, 80, 19); };
        const auto many = [&](int index, auto make) {
            for (int i = argc > index ? atoi(argv[index]) : 0; i > 0; --i)
                place(make());
        };
        many(2, [&] { return new QLineEdit(QStringLiteral("359"), window.get()); });
        many(3, [&] { return new QLabel(QStringLiteral("Label:"), window.get()); });
        many(4, [&] { return new QCheckBox(QStringLiteral("SMS"), window.get()); });
        many(5, [&] { return new QRadioButton(QStringLiteral("RING"), window.get()); });
        many(6, [&] { return new QPushButton(QStringLiteral("Read"), window.get()); });
        many(7, [&] {
            auto* combo = new QComboBox(window.get());
            for (int n = 1; n <= 16; ++n)
                combo->addItem(QStringLiteral("COM %1").arg(n));
            return combo;
        });
        place(new QProgressBar(window.get()));
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return 1;
    const double launched = qEnvironmentVariable("BENCH_LAUNCH_MS").toDouble();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("shown_ms %.2f peak_rss_kib %ld widgets %d %d %d %d %d %d\n", nowMs() - launched,
                usage.ru_maxrss, count<QLineEdit>(*window) - count<QComboBox>(*window),
                count<QLabel>(*window), count<QCheckBox>(*window), count<QRadioButton>(*window),
                count<QPushButton>(*window), count<QComboBox>(*window));
    return 0;
}
