// The module session alone, with no window and no port: how fast it takes noise in
// chunks of 1 KiB to 16 MiB (and whether the cost per byte stays flat), both noise that
// carries no marks and a flood of the reset notice's byte into a reply being awaited,
// and what one reply of a full read costs it, outputs included.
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

// A read waiting for block 1's reply, its start come: every byte 0xA4 that follows may
// be one of its values, so each is weighed against the reply so far.
ModuleSession awaitingReply() {
    ModuleSession session = inProgramMode();
    session.read();
    session.timerFired(SessionTimer::ReadRequest);
    session.receive(QByteArrayLiteral("R"));
    session.takeOutput();
    return session;
}

// Letters carry none of the module's marks, so every byte goes through every stage:
// the scans for the reset notice, the acknowledgement and the terminator. (Random bytes
// measured nothing: a chunk holding a reset notice and a confirmation is dropped whole,
// and one holding a terminator is dropped after it, so their time is that of a dropped
// chunk, not of the bytes.)
QByteArray letters(qsizetype size) {
    static std::mt19937 random(42);
    std::uniform_int_distribution<int> letter('a', 'z');
    QByteArray chunk(size, '\0');
    for (char& c : chunk)
        c = char(letter(random));
    return chunk;
}

QByteArray resetNoticeBytes(qsizetype size) {
    return QByteArray(size, char(0xA4));
}

// `start` gives the session each chunk meets; only `receive` is timed. The line carries
// about 2 KB/s: `goalMbs` is how fast the session must be all the same.
void noise(const char* title, const char* name, QByteArray (*bytes)(qsizetype), ModuleSession (*start)(),
           double goalMbs) {
    constexpr qsizetype kTotal = qsizetype(64) << 20; // bytes fed at every size
    double smallestPerByte = 0;
    double worstRatio = 0, slowest = 1e9;
    for (qsizetype size = 1024; size <= (qsizetype(16) << 20); size *= 4) {
        const QByteArray chunk = bytes(size);
        const qsizetype rounds = qMax<qsizetype>(1, kTotal / size);
        double ms = 0;
        for (qsizetype i = 0; i < rounds; ++i) {
            ModuleSession session = start();
            const double begin = nowMs();
            session.receive(chunk);
            session.takeOutput();
            ms += nowMs() - begin;
        }
        const double perByteNs = ms * 1e6 / double(rounds * size);
        if (smallestPerByte == 0) smallestPerByte = perByteNs;
        const double mbs = double(rounds * size) / (1 << 20) / (ms / 1000);
        worstRatio = std::max(worstRatio, perByteNs / smallestPerByte);
        slowest = std::min(slowest, mbs);
        std::printf("   %-30s %9lld B chunks: %8.1f MB/s, %6.3f ns/byte (%.2f x the 1 KiB cost)\n", name,
                    static_cast<long long>(size), mbs, perByteNs, perByteNs / smallestPerByte);
    }
    char figure[160];
    std::snprintf(figure, sizeof figure, "slowest %.0f MB/s; per-byte cost at most %.2f x that of 1 KiB",
                  slowest, worstRatio);
    char goal[80];
    std::snprintf(goal, sizeof goal, ">= %.0f MB/s, <= 1.5 x", goalMbs);
    result(title, figure, goal, slowest >= goalMbs && worstRatio <= 1.5);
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
    noise("4. Session receive on letters (no marks)", "letters (no marks)", letters, inProgramMode, 100);
    noise("4b. Session receive on a flood of 0xA4 into an awaited reply", "0xA4 into an awaited reply",
          resetNoticeBytes, awaitingReply, 10);
    perReply();
    return 0;
}
