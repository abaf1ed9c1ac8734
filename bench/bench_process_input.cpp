// ProcessInput on noise: throughput for chunks of 1 KiB to 16 MiB, and the cost per
// byte at each size beside the smallest, to show that it is linear.
#include "BenchClock.h"
#include "protocol/ModeCommands.h"
#include "protocol/ReceiveEngine.h"
#include "support/FakeView.h"

#include <QByteArray>
#include <random>

using namespace zuvori;

namespace {
// Program mode, no read running: every chunk goes through every stage.
struct Engine {
    LinkState state;
    test::FakeView view;
    ReceiveEngine engine{state, view};
    Engine() {
        engine.ProcessInput(QByteArray(1, char(0xA4)));
        engine.ProcessInput(QByteArray(1, char(0xC2)));
        resetWindowTick(state, view);
    }
};

void run(const char* name, bool everyByte) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> any(0, 255), letter('a', 'z');
    constexpr qsizetype kTotal = qsizetype(64) << 20; // bytes fed at every size
    double smallestPerByte = 0;
    double worstRatio = 0, slowest = 1e9;
    for (qsizetype size = 1024; size <= (qsizetype(16) << 20); size *= 4) {
        QByteArray chunk(size, '\0');
        for (char& c : chunk)
            c = char(everyByte ? any(random) : letter(random));
        Engine link;
        const qsizetype rounds = qMax<qsizetype>(1, kTotal / size);
        const double start = nowMs();
        for (qsizetype i = 0; i < rounds; ++i)
            link.engine.ProcessInput(chunk);
        const double ms = nowMs() - start;
        const double perByteNs = ms * 1e6 / double(rounds * size);
        if (smallestPerByte == 0) smallestPerByte = perByteNs;
        const double mbs = double(rounds * size) / (1 << 20) / (ms / 1000);
        worstRatio = std::max(worstRatio, perByteNs / smallestPerByte);
        slowest = std::min(slowest, mbs);
        std::printf("   %-22s %9lld B chunks: %8.1f MB/s, %6.3f ns/byte (%.2f x the 1 KiB cost)\n", name,
                    static_cast<long long>(size), mbs, perByteNs, perByteNs / smallestPerByte);
    }
    char figure[160];
    std::snprintf(figure, sizeof figure, "slowest %.0f MB/s; per-byte cost at most %.2f x that of 1 KiB",
                  slowest, worstRatio);
    char title[80];
    std::snprintf(title, sizeof title, "4. ProcessInput on %s", name);
    result(title, figure, ">= 100 MB/s, <= 1.5 x", slowest >= 100 && worstRatio <= 1.5);
}
} // namespace

int main() {
    run("letters (no marks)", false);
    run("random bytes", true);
    return 0;
}
