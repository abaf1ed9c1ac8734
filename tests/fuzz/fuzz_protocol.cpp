// Drives the module session with arbitrary sequences of clicks, typing, ticks,
// time-outs and line faults, against the simulated module on the other end of a line
// that can lose frames, carry noise, split replies and go down. Every output of every
// input is checked:
//   - rxBuffer never passes its bound, readStep stays 0..21, writeStep 0..22,
//     the progress bar 0..21;
//   - every frame the tool sends is a legal frame of the wire protocol;
//   - every write frame carries exactly what its field shows: texts byte for byte and
//     only characters that travel as themselves, phone numbers as digits, numbers as
//     the value the text reads as in any locale (the C library runs under a
//     comma-decimal LC_NUMERIC where one can be made), and no character of a text equal
//     to a byte the module signals with (a number of 164 or flags making 0xA4 do travel:
//     the module holds them, and its replies carry them as values);
//   - " Write verified " is shown only when the module holds every block the write sent;
//   - every value a completed read or comparison shows is what the module holds, also
//     when some blocks answer every request up to 4.5 s late: the timers then fire and
//     the replies arrive in the order of a clock (unless a timer was made to fire out
//     of time, noise reached the tool during the read or while an answer was on its
//     way, or a write changed the module meanwhile).
#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"
#include "support/CommaDecimalLocale.h"
#include "support/SessionProbe.h"

#include "SimulatedModule.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>

using namespace zuvori;

namespace {
[[noreturn]] void violated(const char* what, const QByteArray& frame = {}) {
    std::fprintf(stderr, "property violated: %s %s\n", what, frame.toHex(' ').constData());
    std::abort();
}

// What each block carries, written out again here rather than taken from the code.
enum class Kind { Phone, Text, Number, Identity, Masks, RingMode, OutputReverse };
struct Expected {
    Kind kind;
    Field field = Field::GSMnum;
    int min = 0;
    int max = 0;
    int alsoAllowed = -1;
};
// Indexed by block, 1..21.
const Expected kBlocks[] = {
    {},
    {Kind::Phone, Field::GSMnum},
    {Kind::Phone, Field::GSMnum_text},
    {Kind::Identity},
    {Kind::Number, Field::Test, 0, 240},
    {Kind::Masks},
    {Kind::Number, Field::Rele, 0, 240, 250},
    {Kind::Number, Field::OPsense, 2, 250},
    {Kind::Number, Field::CLsense, 2, 250},
    {Kind::Number, Field::ALsense, 2, 250},
    {Kind::Number, Field::RSsense, 2, 250},
    {Kind::Number, Field::ACTRsense, 5, 250},
    {Kind::Number, Field::ACsense, 5, 250},
    {Kind::Phone, Field::GSMnum_3},
    {Kind::Phone, Field::GSMnum_4},
    {Kind::Number, Field::SRV, 0, 4},
    {Kind::Text, Field::APN},
    {Kind::Text, Field::APNun},
    {Kind::Text, Field::APNps},
    {Kind::Number, Field::RingTime, 2, 9},
    {Kind::RingMode},
    {Kind::OutputReverse},
};

const Expected& expectedOf(int k) {
    return kBlocks[k];
}

bool isCounted(int k) {
    const Kind kind = expectedOf(k).kind;
    return kind == Kind::Phone || kind == Kind::Text;
}

// The frame table of the wire.
void checkFrame(const QByteArray& f) {
    if (f.isEmpty()) violated("empty frame");
    const auto first = static_cast<unsigned char>(f.at(0));
    if (first == 0x84 || first == 0xFA) {
        if (f.size() != 1) violated("mode command with a tail", f);
        return;
    }
    if (first == 0xD2) {
        if (f.size() != 2 || f.at(1) < 0x30 || f.at(1) > 0x45) violated("read request", f);
        return;
    }
    if (first != 0xE2 || f.size() < 3) violated("unknown frame", f);
    const int k = static_cast<unsigned char>(f.at(1)) - 0x30;
    if (k < 1 || k > 21) violated("write frame index", f);
    const QByteArray payload = f.mid(2);
    if (isCounted(k)) {
        if (static_cast<unsigned char>(payload.at(0)) != payload.size() - 1) violated("counted text", f);
    } else if (k == 3) {
        if (payload.size() != 6) violated("identity length", f);
        for (char c : payload)
            if (c < '0' || c > '9') violated("identity digits", f);
    } else if (k == 5) {
        if (payload.size() != 2) violated("masks", f);
    } else if (payload.size() != 1) {
        violated("one-byte payload", f);
    }
}

// The value a number field's text stands for, read the same way on every desktop:
// blanks around it, halves to the even neighbour.
std::optional<long long> numberOf(const QString& text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e12) return std::nullopt;
    return std::llrint(value);
}

// A text that goes out as its own bytes: nothing without a single byte, no control
// characters, neither of the module's own signal bytes.
QByteArray sendableBytes(const QString& text, const QByteArray& frame) {
    QByteArray bytes;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u > 0xFF) violated("a character with no single byte went out", frame);
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) violated("a control character went out", frame);
        if (u == 0xA4 || u == 0xC2) violated("a signal byte of the module went out in a text", frame);
        bytes.append(char(u));
    }
    return bytes;
}

bool isPhone(const QString& text) {
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(i == 0 && c == QLatin1Char('+')))
            return false;
    }
    return text != QLatin1String("+");
}

// A write frame against the window it was built from, at the moment it leaves.
void checkPayload(const test::Screen& view, int k, const QByteArray& payload, const QByteArray& frame) {
    const Expected& e = expectedOf(k);
    switch (e.kind) {
    case Kind::Phone:
        if (!isPhone(view.texts.at(e.field))) violated("a phone number that is not digits went out", frame);
        [[fallthrough]];
    case Kind::Text:
        if (payload.mid(1) != sendableBytes(view.texts.at(e.field), frame))
            violated("a text went out other than shown", frame);
        break;
    case Kind::Number: {
        const int value = static_cast<unsigned char>(payload.at(0));
        if ((value < e.min || value > e.max) && value != e.alsoAllowed)
            violated("a number out of range", frame);
        const auto expected = numberOf(view.texts.at(e.field));
        if (!expected || *expected != value) violated("a number other than the text reads", frame);
        break;
    }
    case Kind::Identity: {
        const auto sys = numberOf(view.texts.at(Field::Sys));
        const auto rf = numberOf(view.texts.at(Field::RF));
        const auto obj = numberOf(view.texts.at(Field::Obj));
        if (!sys || !rf || !obj || *sys < 0 || *sys > 7 || *rf < 0 || *rf > 2 || *obj < 1 || *obj > 8000)
            violated("an identity out of range", frame);
        const QByteArray expected = QByteArray::number(*sys) + QByteArray::number(*rf) +
                                    QByteArray::number(*obj).rightJustified(4, '0');
        if (payload != expected) violated("an identity other than the boxes read", frame);
        break;
    }
    case Kind::Masks:
        for (int bit = 0; bit < 8; ++bit) {
            if (bool(payload.at(0) & (1 << bit)) != view.check9.at(bit)) violated("Check9 mask", frame);
            if (bool(payload.at(1) & (1 << bit)) != view.check8.at(bit)) violated("Check8 mask", frame);
        }
        break;
    case Kind::RingMode:
        if (view.options[0] && payload.at(0) != 1) violated("ring mode", frame);
        if (view.options[1] && payload.at(0) != 0) violated("ring mode", frame);
        if (payload.at(0) != 0 && payload.at(0) != 1) violated("ring mode value", frame);
        break;
    case Kind::OutputReverse:
        if (payload.at(0) != (view.check10 ? 1 : 0)) violated("output reverse", frame);
        break;
    }
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    QByteArray take(size_t count) {
        count = std::min(count, size - at);
        QByteArray bytes(reinterpret_cast<const char*>(data + at), qsizetype(count));
        at += count;
        return bytes;
    }
};

// What the operator can type or paste: characters that make numbers and phone numbers,
// any Latin-1 character, and characters with no single byte.
QString typed(Input& in, Field field) {
    static const char numberish[] = "0123456789+-.eE ,\t";
    static const char32_t beyond[] = {0x0456, 0x20AC, 0x1F600, 0xFFFD, 0x0100};
    const int length = in.next() % (parameter(field).maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i) {
        const uint8_t pick = in.next();
        if (pick < 200)
            text.append(QLatin1Char(numberish[pick % (sizeof numberish - 1)]));
        else if (pick < 250)
            text.append(QChar(ushort(in.next())));
        else
            text.append(QString::fromUcs4(&beyond[pick % std::size(beyond)], 1));
    }
    return text;
}

struct Piece {
    QByteArray bytes;
    bool noise;
    qint64 dueMs = 0; // when it reaches the tool
};

// What the module holds for block k, as the window must show it, worked out here from
// the stored bytes.
void checkShown(const ParameterValues& shown, const r5k9sim::SimulatedModule& module, int k) {
    const QByteArray stored = module.stored(k);
    const Expected& e = expectedOf(k);
    const auto byte = [&](qsizetype i) {
        return i < stored.size() ? int(static_cast<unsigned char>(stored.at(i))) : -1;
    };
    bool same = true;
    switch (e.kind) {
    case Kind::Phone: {
        QByteArray text = stored;
        if (text.contains('F')) text.chop(1);
        same = shown.text(e.field) == QString::fromLatin1(text);
        break;
    }
    case Kind::Text:
        same = shown.text(e.field) == QString::fromLatin1(stored);
        break;
    case Kind::Number:
        same = shown.text(e.field) == QString::number(byte(0));
        break;
    case Kind::Identity:
        same = shown.text(Field::Sys) == QString::fromLatin1(stored.mid(0, 1)) &&
               shown.text(Field::RF) == QString::fromLatin1(stored.mid(1, 1)) &&
               shown.text(Field::Obj) == QString::fromLatin1(stored.mid(2, 4));
        break;
    case Kind::Masks:
        same = shown.flags9 == byte(0) && shown.flags8 == byte(1);
        break;
    case Kind::RingMode:
        same = shown.ringMode == std::optional<quint8>(quint8(byte(0)));
        break;
    case Kind::OutputReverse:
        same = shown.outputReverse == (byte(0) == 1);
        break;
    }
    if (!same) violated("a read or comparison shows a value the module does not hold for its block", stored);
}

// The session, what its events show, the line and the module at its other end.
struct Bench {
    ModuleSession session;
    test::Screen view;
    r5k9sim::SimulatedModule module;
    std::deque<Piece> line; // bytes on their way to the tool, in the order they arrive
    qint64 nowMs = 0;
    std::map<SessionTimer, qint64> due;     // running timers: when each fires next
    std::map<SessionTimer, int> intervalMs; // as the session last started each
    std::map<int, int> lateMs;              // blocks whose replies come late, always as late
    // The running read or comparison can be held to the module's contents: the clock has
    // been kept and no noise has reached the tool since it started.
    bool readProvable = false;
    // Noise that ends like a reply reached the tool while a module's answer was still on
    // its way: the tool may have taken the noise for that answer, which then comes
    // unlooked-for. Nothing read can be held to the module's contents until the line has
    // carried every answer that was on it then.
    bool answerMayBeUncounted = false;
    int framesToLose = 0;
    // What the running write sent, block by block.
    std::map<int, QByteArray> written;
    // The read-back cannot be held to the module's contents: bytes that did not come
    // from the module reached the tool, or a request was asked again while its first
    // reply may still come, here at any later time (the wire carries no sequence number
    // to tell the two apart; the tool waits one reply time-out for such an answer).
    bool unprovable = false;

    Bench() {
        module.factoryDefaults();
        drive([](ModuleSession& s) { s.lineOpened(); });
    }

    bool timer(SessionTimer t) const { return view.timerEnabled.count(t) && view.timerEnabled.at(t); }

    // One input, then every output it gave checked and carried out. The operator closes
    // each box at once.
    void drive(const std::function<void(ModuleSession&)>& input) {
        input(session);
        const SessionOutput output = session.takeOutput();
        view.apply(output);
        for (const TimerRequest& r : output.timers) {
            if (r.action == TimerAction::Stop)
                due.erase(r.timer);
            else if (r.action == TimerAction::Restart || !due.count(r.timer))
                due[r.timer] = nowMs + (intervalMs[r.timer] = r.intervalMs);
        }
        bool refusal = false;
        for (const SessionEvent& event : output.events) {
            if (readProvable && std::holds_alternative<event::ReadCompleted>(event)) {
                const bool unread =
                    std::any_of(output.events.begin(), output.events.end(), [](const auto& e) {
                        return std::holds_alternative<event::OutputReverseUnread>(e);
                    });
                for (int k = 1; k <= (unread ? 20 : 21); ++k)
                    checkShown(session.values(), module, k);
            }
            if (const auto* done = std::get_if<event::CompareCompleted>(&event); done && readProvable)
                for (int k = 1; k <= 21; ++k)
                    checkShown(done->module, module, k);
            if (const auto* p = std::get_if<event::Progress>(&event); p && (p->value < 0 || p->value > 21))
                violated("progress out of range");
            if (std::holds_alternative<event::WriteVerified>(event)) verified();
            if (std::holds_alternative<event::ValueRefused>(event)) refusal = true;
        }
        const bool saidVerified = view.statusHistory.contains(QStringLiteral(" Write verified "));
        const bool eventVerified = std::any_of(output.events.begin(), output.events.end(), [](const auto& e) {
            return std::holds_alternative<event::WriteVerified>(e);
        });
        if (saidVerified != eventVerified)
            violated("\" Write verified \" shown without its event, or not shown");
        for (const QByteArray& frame : output.frames) {
            checkFrame(frame);
            if (static_cast<unsigned char>(frame.at(0)) == 0xE2) {
                const int k = frame.at(1) - 0x30;
                checkPayload(view, k, frame.mid(2), frame);
                written[k] = frame.mid(2);
                // The module's contents change under a read that runs meanwhile.
                readProvable = false;
            }
            toModule(frame);
        }
        // Only what this input did is looked at next time.
        view.sent.clear();
        view.statusHistory.clear();
        view.progressHistory.clear();
        view.events.clear();
        view.messages.clear();
        view.details.clear();
        if (refusal) drive([](ModuleSession& s) { s.refusalClosed(); });
    }

    void toModule(const QByteArray& frame) {
        if (framesToLose > 0) {
            --framesToLose;
            return;
        }
        const auto out = module.receive(frame, nowMs);
        const bool request = static_cast<unsigned char>(frame.at(0)) == 0xD2 && frame.size() == 2;
        const int late = request && lateMs.count(frame.at(1) - 0x30) ? lateMs.at(frame.at(1) - 0x30) : 0;
        for (const QByteArray& piece : out.pieces)
            arrive({piece, false, nowMs + late});
    }

    // Behind everything that arrives no later.
    void arrive(const Piece& piece) {
        auto at =
            std::find_if(line.begin(), line.end(), [&](const Piece& p) { return p.dueMs > piece.dueMs; });
        line.insert(at, piece);
    }

    // The clock runs on to the next piece or timer due, whichever comes first, and that
    // one happens. `only`: run on to this timer (nothing happens if it is not running).
    void advance(std::optional<SessionTimer> only = std::nullopt) {
        std::optional<std::pair<qint64, SessionTimer>> next;
        for (const auto& [t, at] : due)
            if ((!only || t == *only) && (!next || at < next->first)) next = {at, t};
        if (only && !next) return;
        // The pieces due first arrive first.
        while (!line.empty() && (!next || line.front().dueMs <= next->first)) {
            nowMs = std::max(nowMs, line.front().dueMs);
            deliver(1, 0);
            if (!only) return;
        }
        if (!next || !due.count(next->second) || due.at(next->second) != next->first) return;
        nowMs = std::max(nowMs, next->first);
        const SessionTimer t = next->second;
        due[t] = nowMs + intervalMs.at(t); // a running timer ticks on
        if (t == SessionTimer::WritePace)
            drive([shown = view.values()](ModuleSession& s) { s.writeTick(shown); });
        else
            drive([t](ModuleSession& s) { s.timerFired(t); });
    }

    bool answerOnTheLine() const {
        return std::any_of(line.begin(), line.end(), [](const Piece& p) { return !p.noise; });
    }

    void startRead(bool comparing) {
        if (comparing)
            drive([](ModuleSession& s) { s.compare(); });
        else
            drive([](ModuleSession& s) { s.read(); });
        // A running write keeps the line: the session said the read means nothing.
        if (session.readKind() != (comparing ? ReadKind::Compare : ReadKind::Shown)) return;
        if (answerMayBeUncounted && !answerOnTheLine()) answerMayBeUncounted = false;
        readProvable = !answerMayBeUncounted;
    }

    void deliver(size_t count, size_t split) {
        // Only what has reached the tool by now: the clock decides when a late reply comes.
        for (size_t i = 0; i < count && !line.empty() && line.front().dueMs <= nowMs; ++i) {
            Piece piece = line.front();
            line.pop_front();
            if (split > 0 && qsizetype(split) < piece.bytes.size()) {
                line.push_front({piece.bytes.mid(qsizetype(split)), piece.noise, piece.dueMs});
                piece.bytes.truncate(qsizetype(split));
            }
            if (piece.noise && (session.writeStep() || session.readKind() == ReadKind::ReadBack))
                unprovable = true;
            if (piece.noise) readProvable = false;
            if (piece.noise && answerOnTheLine()) answerMayBeUncounted = true;
            drive([&piece](ModuleSession& s) { s.receive(piece.bytes); });
        }
    }

    void writeClicked() {
        const qint16 before = session.writeStep();
        drive([shown = view.values()](ModuleSession& s) { s.write(shown); });
        if (session.writeStep() == 1 && before != 1) {
            written.clear();
            unprovable = !session.rxBuffer().isEmpty() || !line.empty();
        }
    }

    void verified() {
        if (unprovable) return;
        for (int k = 1; k <= 21; ++k) {
            const auto sent = written.find(k);
            if (sent == written.end()) violated("verified without every block written");
            const QByteArray value = isCounted(k) ? sent->second.mid(1) : sent->second;
            if (module.stored(k) != value) violated("verified while the module holds something else", value);
        }
    }
};

void lineFault(Bench& b, uint8_t which) {
    switch (which % 7) {
    case 0: // the next frame the tool sends never reaches the module
        ++b.framesToLose;
        break;
    case 1: // the port is lost, or the operator closes it
        b.line.clear();
        b.drive([](ModuleSession& s) { s.portLost(); });
        break;
    case 2:
        b.drive([](ModuleSession& s) { s.lineOpened(); });
        break;
    case 3: // a line error: the port is closed and reopened, what was waiting is gone
        b.line.clear();
        b.drive([](ModuleSession& s) { s.lineInterrupted(); });
        break;
    case 4:
        b.advance(SessionTimer::ReplyTimeout);
        break;
    case 5:
        b.advance(SessionTimer::AckTimeout);
        break;
    case 6: // a time-out fires out of its time: nothing can be held to the clock
        if (b.timer(SessionTimer::ReplyTimeout)) {
            if (b.session.readKind() == ReadKind::ReadBack) b.unprovable = true;
            b.readProvable = false;
            b.drive([](ModuleSession& s) { s.timerFired(SessionTimer::ReplyTimeout); });
        }
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Lives as long as the process: every run sees the comma-decimal locale.
    static test::CommaDecimalLocale locale;
    if (!locale.failure().isEmpty())
        std::fprintf(stderr, "running in the C locale only: %s\n", qPrintable(locale.failure()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bench b;
    test::Screen& view = b.view;
    Input in{data, size};
    // Up to three blocks answer every request late, by 0 to 4.5 s, for the whole run.
    for (int late = in.next() % 4; late > 0; --late) {
        const int block = 1 + in.next() % 21;
        b.lateMs[block] = (in.next() % 19) * 250;
    }

    while (!in.done()) {
        switch (in.next() % 16) {
        case 0:
            b.arrive({in.take(in.next()), true, b.nowMs});
            break;
        case 1:
            b.drive([](ModuleSession& s) { s.program(); });
            break;
        case 2:
            b.drive([](ModuleSession& s) { s.active(); });
            break;
        case 3:
            b.startRead(in.next() % 4 == 0);
            break;
        case 4:
            b.writeClicked();
            break;
        case 5:
            b.advance(SessionTimer::ReadRequest);
            break;
        case 6:
            b.advance(SessionTimer::ResetWindow);
            break;
        case 7:
            b.advance(SessionTimer::WritePace);
            break;
        case 8: {
            const Field field = Field(in.next() % kFieldCount);
            view.texts[field] = typed(in, field);
            break;
        }
        case 9: {
            const int which = in.next() % 19;
            if (which < 8)
                view.check8[which] = !view.check8[which];
            else if (which < 16)
                view.check9[which - 8] = !view.check9[which - 8];
            else if (which == 16)
                view.check10 = !view.check10;
            else
                view.options = {which == 17, which == 18};
            break;
        }
        case 10: { // a long stretch of noise
            const size_t length = (size_t(in.next()) << 8 | in.next()) * 4;
            const QByteArray pattern = in.take(1 + in.next() % 8);
            QByteArray chunk;
            while (!pattern.isEmpty() && size_t(chunk.size()) < length)
                chunk += pattern;
            b.arrive({chunk, true, b.nowMs});
            break;
        }
        case 11: {
            const size_t count = 1 + in.next() % 4;
            b.deliver(count, in.next() % 8);
            break;
        }
        case 12: // the module is reset: it leaves program mode and announces itself
            // (Replies it queued before still arrive here, which a reset module does not
            // send: a read running then is not held to the module.)
            b.readProvable = false;
            b.arrive({b.module.resetNotice(b.nowMs), false, b.nowMs});
            break;
        case 13:
            lineFault(b, in.next());
            break;
        case 14:
            b.drive([](ModuleSession& s) { s.clear(); });
            break;
        case 15: // time passes until the next thing happens
            b.advance();
            break;
        }
        if (b.session.rxBuffer().size() > ModuleSession::kBufferBound) violated("rxBuffer past its bound");
        if (b.session.readStep() < 0 || b.session.readStep() > 21) violated("readStep out of range");
        if (b.session.writeStep() < 0 || b.session.writeStep() > 22) violated("writeStep out of range");
    }
    return 0;
}
