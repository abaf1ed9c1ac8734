// The module session alone, with no window and no port: how fast it takes noise that
// carries no marks, in chunks of 1 KiB to 16 MiB (and whether the cost per byte stays
// flat), and what one reply of a full read costs it, outputs included.
#include "BenchClock.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"
#include "protocol/ModuleSession.h"

#include <QByteArray>
#include <random>

using namespace zuvori;

namespace {
// Program mode, no read running: every chunk goes through every stage.
ModuleSession inProgramMode() {
    ModuleSession session;
    session.lineOpened();
    session.receive(QByteArray(1, char(0xA4)));
    session.receive(QByteArray(1, char(0xC2)));
    session.timerFired(SessionTimer::ResetWindow);
    session.takeOutput();
    return session;
}

// Letters carry none of the module's marks, so every byte goes through every stage:
// the scans for the reset notice, the acknowledgement and the terminator. (Random bytes
// measured nothing: a chunk holding a reset notice and a confirmation is dropped whole,
// and one holding a terminator is dropped after it, so their time is that of a dropped
// chunk, not of the bytes.)
void noise(const char* name) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter('a', 'z');
    constexpr qsizetype kTotal = qsizetype(64) << 20; // bytes fed at every size
    double smallestPerByte = 0;
    double worstRatio = 0, slowest = 1e9;
    for (qsizetype size = 1024; size <= (qsizetype(16) << 20); size *= 4) {
        QByteArray chunk(size, '\0');
        for (char& c : chunk)
            c = char(letter(random));
        ModuleSession session = inProgramMode();
        const qsizetype rounds = qMax<qsizetype>(1, kTotal / size);
        const double start = nowMs();
        for (qsizetype i = 0; i < rounds; ++i) {
            session.receive(chunk);
            session.takeOutput();
        }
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
    std::snprintf(title, sizeof title, "4. Session receive on %s", name);
    result(title, figure, ">= 100 MB/s, <= 1.5 x", slowest >= 100 && worstRatio <= 1.5);
}

// A whole read, reply by reply, as the module sends it: the session's own share of the
// 21 replies that take about 0.2 s on the wire at 19200 baud.
void perReply() {
    ParameterValues held;
    for (int k = 0; k < kFieldCount; ++k)
        held.texts[k] = QStringLiteral("1");
    held.text(Field::Obj) = QStringLiteral("0001");
    held.text(Field::APN) = QStringLiteral("internet.example.bg");
    held.ringMode = 1;
    QList<QByteArray> replies;
    for (int index = 1; index <= kBlockCount; ++index)
        replies << "R" + held.encode(index) + "#\r";

    constexpr int kReads = 20000;
    std::vector<double> perReplyUs;
    perReplyUs.reserve(kReads);
    for (int read = 0; read < kReads; ++read) {
        ModuleSession session = inProgramMode();
        session.read();
        session.timerFired(SessionTimer::ReadRequest);
        session.takeOutput();
        const double start = nowMs();
        for (const QByteArray& reply : replies) {
            session.receive(reply);
            session.takeOutput();
        }
        perReplyUs.push_back((nowMs() - start) * 1000 / kBlockCount);
    }
    const double median = percentile(perReplyUs, 50), p99 = percentile(perReplyUs, 99);
    char figure[160];
    std::snprintf(figure, sizeof figure, "median %.2f us per reply, 99th percentile %.2f us (%d reads)",
                  median, p99, kReads);
    // A reply takes at least 2 ms on the wire (four bytes at 19200 baud).
    result("6. Session cost per reply of a read", figure, "<= 20 us (1 % of the shortest reply)", p99 <= 20);
}
} // namespace

int main() {
    noise("letters (no marks)");
    perReply();
    return 0;
}
