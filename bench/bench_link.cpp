// The link's timing through the real window and QSerialPort on a pseudo-terminal:
//  1. a full read against the simulated module paced at 19200 8N1, beside the limit of
//     the line (Timer1's 500 ms plus the bytes of the 21 requests and replies);
//  2. the tool's turnaround per reply: from the last byte of a reply being readable at
//     the port to the next request arriving there;
//  3. write pacing: when each of the 21 frames leaves, against k x 500 ms.
#include "BenchClock.h"
#include "serial/LinkTimer.h"
#include "serial/SessionLink.h"
#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"
#include "support/Pty.h"
#include "ui/LineMonitor.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// Runs the event loop until `done`, sleeping only in the loop's own wait for events
// (QTest::qWait sleeps 10 ms between passes, which would be measured as the tool's).
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QTimer wake;
    wake.start(20);
    const double start = nowMs();
    while (!done()) {
        if (nowMs() - start > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Waits for the window's progress bar to come back to 0 after a full read.
double timeRead(ModuleBench& bench) {
    auto* bar = bench.control<QProgressBar>("ProgressBar1");
    double finished = 0;
    bool sawLast = false;
    const auto connection = QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 21) sawLast = true;
        if (value == 0 && sawLast && bench.window.session().readStep() == 0 && finished == 0)
            finished = nowMs();
    });
    const double start = nowMs();
    click(bench.control<QPushButton>("Command3"));
    waitUntil([&] { return finished != 0; }, 10000);
    QObject::disconnect(connection);
    return finished - start;
}

void fullReadAgainstTheLine() {
    ModuleBench bench({"--paced"});
    bench.openAndEnterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
    // The bytes on the wire: 21 two-byte requests and the module's replies.
    const QJsonObject eeprom = bench.module->report().value("eeprom").toObject();
    int bytes = 21 * 2;
    for (int k = 1; k <= 21; ++k) {
        const int stored =
            int(QByteArray::fromHex(eeprom.value(QString::number(k)).toString().toLatin1()).size());
        const bool text = k == 1 || k == 2 || k == 13 || k == 14 || (k >= 16 && k <= 18);
        bytes += 1 + (text ? 1 : 0) + stored + 2;
    }
    const double limit = 500.0 + bytes / 1.92; // 1920 bytes a second
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(timeRead(bench));
    const double median = percentile(times, 50);
    char figure[160];
    std::snprintf(figure, sizeof figure, "median %.1f ms over 5 reads; limit %.1f ms (%d bytes); ratio %.3f",
                  median, limit, bytes, median / limit);
    result("1. Full read, paced at 19200 8N1", figure, "<= 1.05 x limit", median / limit <= 1.05);
}

// The line monitor on the same full read: closed (it keeps the lines, with no view) and
// open (its list shows each line as it comes), against the same paced module.
void lineMonitorCost() {
    ModuleBench bench({"--paced"});
    LineMonitor monitor;
    QObject::connect(&bench.window.link(), &SessionLink::frameSent, &monitor, &LineMonitor::noteSent);
    QObject::connect(&bench.window.link(), &SessionLink::bytesReceived, &monitor, &LineMonitor::noteReceived);
    bench.openAndEnterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
    // Closed and open in turn, so that whatever else the machine does falls on both alike.
    std::vector<double> closed, open;
    for (int i = 0; i < 9; ++i) {
        monitor.hide();
        QCoreApplication::processEvents();
        closed.push_back(timeRead(bench));
        monitor.show();
        if (!QTest::qWaitForWindowExposed(&monitor)) std::printf("   the monitor was not exposed\n");
        QCoreApplication::processEvents();
        open.push_back(timeRead(bench));
    }
    const double ratio = percentile(open, 50) / percentile(closed, 50);
    char figure[160];
    std::snprintf(figure, sizeof figure,
                  "median full read %.1f ms closed, %.1f ms open (%zu lines); ratio %.3f",
                  percentile(closed, 50), percentile(open, 50), size_t(monitor.lines().size()), ratio);
    result("7. Line monitor open vs closed, full read", figure, "<= 1.02 x", ratio <= 1.02);
}

// Opening the monitor after a flood it took while closed: until its window is exposed
// and its list laid out and drawn, against what it keeps.
void openingAfterAFlood() {
    LineMonitor monitor;
    monitor.noteReceived(QByteArray(1, char(0xA4)));
    monitor.noteSent(QByteArray("\xD2\x35", 2));
    const QByteArray chunk(64 * 1024, 'x');
    const int chunks = 4000; // 256 MiB, a minute and more of a pseudo-terminal at full speed
    const double floodStart = nowMs();
    for (int i = 0; i < chunks; ++i)
        monitor.noteReceived(chunk);
    const double floodMs = nowMs() - floodStart;
    const double start = nowMs();
    monitor.show();
    if (!QTest::qWaitForWindowExposed(&monitor)) std::printf("   the monitor was not exposed\n");
    monitor.repaint();
    QCoreApplication::processEvents();
    const double openMs = nowMs() - start;
    char figure[200];
    std::snprintf(figure, sizeof figure,
                  "%d chunks of 64 KiB noted in %.0f ms (%.0f MB/s); opened in %.1f ms; %zu lines kept in "
                  "%.2f MB",
                  chunks, floodMs, chunks * 64.0 / 1024 / (floodMs / 1000), openMs,
                  size_t(monitor.lines().size()), double(monitor.keptBytes()) / (1024 * 1024));
    result("9. Line monitor opened after a flood", figure, "< 200 ms, <= 4 MB kept",
           openMs < 200 && monitor.keptBytes() <= LineMonitor::kByteBudget);
}

// A module in its own thread on the controller side of a pseudo-terminal, answering at
// once and noting when each frame arrives and each reply has been written.
class ThreadModule {
public:
    explicit ThreadModule(Pty& pty) : fd_(pty.controllerFd()), thread_([this] { run(); }) {}
    ~ThreadModule() {
        stop_ = true;
        thread_.join();
    }
    void resetNotice() { write("\xA4"); }

    struct Event {
        unsigned char kind; // 0xD2 read request, 0xE2 write frame
        int block;
        double arrivedMs;
        double answeredMs;
    };
    std::vector<Event> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    void write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) done += n;
        }
    }
    // What a write stored, as its payload; the factory values otherwise.
    QByteArray reply(int block) const {
        if (stored_.count(block)) return "M" + stored_.at(block) + "#\r";
        return factoryReply(block);
    }
    static QByteArray factoryReply(int block) {
        static const char* texts[] = {"", "359", "359", "", "", "", "", "", "", "", "", "", "", "359", "359"};
        if (block == 3) return "M110001#\r";
        if (block == 5) return QByteArray("M\xC0\x02#\r", 5);
        if ((block >= 1 && block <= 2) || block == 13 || block == 14)
            return QByteArray("M") + char(3) + texts[block] + "#\r";
        if (block >= 16 && block <= 18) return QByteArray("M\x00#\r", 4);
        // Factory values, which pass the write checks.
        const char value = block == 11 || block == 12 ? 5
                           : block == 15              ? 4
                           : block == 20              ? 1
                           : block == 21              ? 0
                                                      : 2;
        return QByteArray("M") + value + "#\r";
    }
    void run() {
        QByteArray pending;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            const double arrived = nowMs();
            pending.append(buffer, n);
            while (!pending.isEmpty()) {
                const auto first = static_cast<unsigned char>(pending.at(0));
                if (first == 0x84) {
                    pending.remove(0, 1);
                    write("\xC2");
                } else if (first == 0xD2 && pending.size() >= 2) {
                    const int block = pending.at(1) - 0x30;
                    pending.remove(0, 2);
                    write(reply(block));
                    std::lock_guard lock(mutex_);
                    events_.push_back({0xD2, block, arrived, nowMs()});
                } else if (first == 0xE2 && pending.size() >= 3) {
                    const int block = pending.at(1) - 0x30;
                    const bool text = block == 1 || block == 2 || block == 13 || block == 14 ||
                                      (block >= 16 && block <= 18);
                    const qsizetype length = text ? 3 + static_cast<unsigned char>(pending.at(2))
                                                  : 2 + (block == 3   ? 6
                                                         : block == 5 ? 2
                                                                      : 1);
                    if (pending.size() < length) break;
                    stored_[block] = pending.mid(2, length - 2);
                    pending.remove(0, length);
                    write("!");
                    std::lock_guard lock(mutex_);
                    events_.push_back({0xE2, block, arrived, nowMs()});
                } else if (first == 0xD2 || first == 0xE2) {
                    break;
                } else {
                    pending.remove(0, 1);
                }
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Event> events_;
    std::map<int, QByteArray> stored_; // the module's thread alone uses it
    std::thread thread_;
};

struct ThreadBench {
    QTemporaryDir links;
    Pty pty;
    SerialPort port{links.path()};
    TerminalWindow window{port};
    std::unique_ptr<ThreadModule> module;

    ThreadBench() {
        QFile::link(pty.devicePath(), links.filePath("com1"));
        window.show();
        click(window.findChild<QPushButton*>("Command2"));
        module = std::make_unique<ThreadModule>(pty);
        module->resetNotice();
        QTRY_COMPARE(window.findChild<QLabel*>("labStat")->text(), QString(" RESET "));
        click(window.findChild<QPushButton*>("Command5"));
        QTRY_COMPARE(window.findChild<QLabel*>("labStat")->text(), QString(" Program mode "));
    }
    void waitForRead() {
        waitUntil([this] { return window.session().readStep() == 0; }, 10000);
    }
};

void turnaround() {
    ThreadBench bench;
    std::vector<double> samples;
    for (int read = 0; read < 30; ++read) {
        bench.module->clear();
        click(bench.window.findChild<QPushButton*>("Command3"));
        bench.waitForRead();
        const auto events = bench.module->events();
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].kind == 0xD2 && events[i].block == events[i - 1].block + 1)
                samples.push_back(events[i].arrivedMs - events[i - 1].answeredMs);
    }
    const double p50 = percentile(samples, 50), p99 = percentile(samples, 99);
    char figure[160];
    std::snprintf(figure, sizeof figure,
                  "median %.3f ms, 99th percentile %.3f ms, max %.3f ms over %zu replies", p50, p99,
                  percentile(samples, 100), samples.size());
    result("2. Turnaround per reply", figure, "median < 1 ms, p99 < 5 ms", p50 < 1 && p99 < 5);
}

void writePacing() {
    ThreadBench bench;
    std::vector<double> deviations, tickLate, sendLatency;
    std::vector<double> ticks;
    int verified = 0;
    ModalBoxes boxes; // a box would stop the bench for good: it is noted and closed
    auto* timer3 = bench.window.findChild<LinkTimer*>("Timer3");
    QObject::connect(timer3, &LinkTimer::tick, [&] { ticks.push_back(nowMs()); });
    for (int write = 0; write < 3; ++write) {
        bench.module->clear();
        ticks.clear();
        const double clicked = nowMs();
        click(bench.window.findChild<QPushButton*>("Command4"));
        waitUntil([&] { return bench.window.session().writeStep() == 0; }, 15000);
        bench.waitForRead();
        if (bench.window.findChild<QLabel*>("labStat")->text() == QLatin1String(" Write verified "))
            ++verified;
        int k = 0;
        for (const auto& event : bench.module->events()) {
            if (event.kind != 0xE2) continue;
            ++k;
            deviations.push_back(event.arrivedMs - (clicked + 500.0 * k));
            if (size_t(k) <= ticks.size()) {
                tickLate.push_back(ticks[k - 1] - (clicked + 500.0 * k));
                sendLatency.push_back(event.arrivedMs - ticks[k - 1]);
            }
        }
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            for (size_t i = deviations.size() - 21; i < deviations.size(); ++i)
                std::printf("frame %zu: %+.2f ms\n", i % 21 + 1, deviations[i]);
    }
    double worst = 0;
    for (double d : deviations)
        worst = std::max(worst, std::abs(d));
    char figure[160];
    std::snprintf(figure, sizeof figure, "%zu frames: from %+.2f to %+.2f ms of k x 500 ms (median %+.2f)",
                  deviations.size(), percentile(deviations, 0), percentile(deviations, 100),
                  percentile(deviations, 50));
    result("3. Write pacing", figure, "every frame within 10 ms, every write verified",
           worst <= 10 && deviations.size() == 63 && verified == 3);
    if (!boxes.texts.isEmpty()) std::printf("   boxes: %s\n", qPrintable(boxes.texts.join(" | ")));
    std::printf(
        "   of which the tick itself: %+.2f to %+.2f ms late; tick to frame at the port: median %.3f ms, "
        "max %.3f ms\n",
        percentile(tickLate, 0), percentile(tickLate, 100), percentile(sendLatency, 50),
        percentile(sendLatency, 100));
}
} // namespace

// With BENCH_VERBOSE set, names every event that keeps the window's thread busy for
// more than 5 ms: what delays a timer's tick.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        const double start = nowMs();
        const bool handled = QApplication::notify(receiver, event);
        const double took = nowMs() - start;
        if (took > 5 && qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("   slow event: %.1f ms, type %d, %s %s\n", took, int(event->type()),
                        receiver->metaObject()->className(), qPrintable(receiver->objectName()));
        return handled;
    }
};

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    fullReadAgainstTheLine();
    lineMonitorCost();
    openingAfterAFlood();
    turnaround();
    writePacing();
    return 0;
}
