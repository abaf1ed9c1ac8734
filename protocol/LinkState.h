#pragma once

#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"
#include "protocol/SessionOutput.h"
#include "protocol/WriteRecord.h"

#include <QtGlobal>
#include <variant>

namespace zuvori {

// The write step that follows the last block's frame: the module's acknowledgement of
// it is awaited.
inline constexpr qint16 kLastAckStep = kBlockCount + 1;

// What the module was last known to do. It stays what it was across reads and writes,
// and across a reset notice: only the window's closing says the module has left it.
enum class ModuleMode {
    Unconfirmed, // nothing confirmed yet, or the port now leads to another module
    Program,     // the module has confirmed program mode
    ActiveSent,  // "Active" went out since program mode was last confirmed
};

// The reset window a notice opens. A read or write on the link goes on through it.
enum class ResetWindow {
    Closed,
    Open,      // a reset notice came less than one ResetWindow tick ago
    Confirmed, // ...and the module has confirmed program mode since. A module that
               // was in program mode before the notice may have been reset out of it.
};

// The transfer running on the link: one at a time, each with what it needs.
namespace transfer {

struct Idle {};

// A read of the 21 blocks, for the window, a write's read-back or a comparison.
struct Reading {
    ReadKind kind = ReadKind::Shown;
    qint16 step = 1;    // block whose read request is outstanding, 1..kBlockCount
    int unanswered = 0; // reply time-outs of the outstanding request
    int spoilt = 0;     // spoilt replies to the outstanding request
    int repliesDue = 0; // requests for this block not yet answered
    // In a read-back: what the write sent, and what has come back of it so far.
    WriteRecord written;
};

// "Write par.": one frame per WritePace tick.
struct Writing {
    qint16 step = 1; // block the next tick sends, 1..kBlockCount
    // The next ReadRequest tick only says the read is held back.
    bool readHeld = true;
    // What "Write par." was given: a WritePace tick that brings no values sends these.
    ParameterValues values;
    WriteRecord written; // the frames sent so far
};

// Every frame has gone: the module's acknowledgement of the last is awaited, and then
// the read-back starts.
struct AwaitingLastAck {
    bool readHeld = false;
    WriteRecord written;
};

} // namespace transfer

using Transfer =
    std::variant<transfer::Idle, transfer::Reading, transfer::Writing, transfer::AwaitingLastAck>;

// Answers still due that no request of the running read waits for: those of requests
// asked again after the first answer was taken, or of a read that was replaced or
// stopped. A reply carries no block number, so each of them would pass for the next
// block's reply: no request goes out until every one has come (and is dropped), each
// waited for at most kSettleWaits reply time-outs. One that has not come by then
// answers a request the module never took (lost on the line), and the read goes on.
// They outlive the read they belong to, whatever runs next.
struct StrayAnswers {
    int count = 0;
    int block = 0; // the block they answer
    int waits = 0; // reply time-outs waited for the next of them
};

// What the session keeps between inputs about the link and the transfer running on it.
struct LinkState {
    ModuleMode mode = ModuleMode::Unconfirmed;
    ResetWindow window = ResetWindow::Closed;
    Transfer transfer;
    StrayAnswers stray;
    // What the receive path holds of earlier replies goes before it takes the next
    // bytes: a read or write starts afresh, the line was lost, or the last stray answer
    // has come. A leftover byte would otherwise stand in front of every reply and
    // acknowledgement that follows. Not at once: the rest of the chunk in hand may still
    // hold a write acknowledgement.
    bool discardReceived = false;

    bool resetSeen() const { return window != ResetWindow::Closed; }
    bool programMode() const { return mode == ModuleMode::Program; }

    transfer::Reading* reading() { return std::get_if<transfer::Reading>(&transfer); }
    const transfer::Reading* reading() const { return std::get_if<transfer::Reading>(&transfer); }
    transfer::Writing* writing() { return std::get_if<transfer::Writing>(&transfer); }
    const transfer::Writing* writing() const { return std::get_if<transfer::Writing>(&transfer); }
    bool awaitingLastAck() const { return std::holds_alternative<transfer::AwaitingLastAck>(transfer); }

    // The block whose read request is outstanding, 1..kBlockCount; 0 when no read runs.
    qint16 readStep() const {
        const transfer::Reading* r = reading();
        return r ? r->step : qint16(0);
    }
    // The block the next write tick sends, 1..kBlockCount; kLastAckStep while the last
    // acknowledgement is awaited; 0 when no write sends frames.
    qint16 writeStep() const {
        if (const transfer::Writing* w = writing()) return w->step;
        return awaitingLastAck() ? kLastAckStep : qint16(0);
    }
    bool reads(ReadKind kind) const {
        const transfer::Reading* r = reading();
        return r && r->kind == kind;
    }
    bool verifying() const { return reads(ReadKind::ReadBack); }
    bool comparing() const { return reads(ReadKind::Compare); }
    // A write holds the next ReadRequest tick back.
    bool readHeld() const {
        if (const transfer::Writing* w = writing()) return w->readHeld;
        if (const auto* a = std::get_if<transfer::AwaitingLastAck>(&transfer)) return a->readHeld;
        return false;
    }
    void releaseRead() {
        if (transfer::Writing* w = writing()) w->readHeld = false;
        if (auto* a = std::get_if<transfer::AwaitingLastAck>(&transfer)) a->readHeld = false;
    }

    bool settling() const { return stray.count > 0; }

    // Forgets what was counted about the outstanding read request; the answers still
    // due to it become stray answers.
    void forgetReadRequest() {
        transfer::Reading* r = reading();
        if (!r) return;
        if (r->repliesDue > 0) {
            stray.count += r->repliesDue;
            stray.block = r->step;
        }
        r->unanswered = 0;
        r->spoilt = 0;
        r->repliesDue = 0;
    }
    // Every answer still due has come or had its time, or the line they were on is gone.
    void forgetStrayAnswers() { stray = {}; }
};

} // namespace zuvori
