#include "protocol/ModuleSession.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"

namespace zuvori {

// --- outputs ------------------------------------------------------------------------------

bool ModuleSession::send(const QByteArray& frame) {
    if (!lineOpen_) return false;
    out_.frames.append(frame);
    return true;
}

void ModuleSession::timer(SessionTimer which, TimerAction action) {
    if (action == TimerAction::Stop) {
        out_.timers.append({which, action});
        return;
    }
    const TimerSetting setting = timerSetting(which);
    out_.timers.append({which, action, setting.intervalMs, setting.once});
}

void ModuleSession::ignore(const QString& input, const QString& reason) {
    out_.ignored.append({input, reason});
}

void ModuleSession::progress(int value) {
    emitEvent(event::Progress{qBound(0, value, kBlockCount)});
}

SessionOutput ModuleSession::takeOutput() {
    SessionOutput taken = std::move(out_);
    out_ = {};
    return taken;
}

ModuleSession::Phase ModuleSession::phase() const {
    if (state_.writing()) return Phase::Writing;
    if (state_.awaitingLastAck()) return Phase::AwaitingLastAck;
    if (state_.reading()) return Phase::Reading;
    // A confirmation ends the window's meaning before its timer does.
    if (state_.window == ResetWindow::Open) return Phase::ResetWindow;
    switch (state_.mode) {
    case ModuleMode::Program:
        return Phase::Program;
    case ModuleMode::ActiveSent:
        return Phase::Active;
    case ModuleMode::Unconfirmed:
        break;
    }
    return Phase::Idle;
}

std::optional<ReadKind> ModuleSession::readKind() const {
    if (const transfer::Reading* r = state_.reading()) return r->kind;
    return std::nullopt;
}

int ModuleSession::unansweredRequests() const {
    const transfer::Reading* r = state_.reading();
    return r ? r->unanswered : 0;
}

int ModuleSession::spoiltReplies() const {
    const transfer::Reading* r = state_.reading();
    return r ? r->spoilt : 0;
}

// --- the write ----------------------------------------------------------------------------

// A write runs from "Write par." until its read-back is compared.
bool ModuleSession::writeRunning() const {
    return writeSending() || state_.verifying();
}

bool ModuleSession::writeSending() const {
    return state_.writing() || state_.awaitingLastAck();
}

// --- the line -----------------------------------------------------------------------------

void ModuleSession::timerFired(SessionTimer which) {
    switch (which) {
    case SessionTimer::ReadRequest:
        readRequestTick();
        return;
    case SessionTimer::ResetWindow:
        resetWindowTick();
        return;
    case SessionTimer::WritePace: {
        // A tick that brings no values: the frames go on with those the write was
        // started with, rather than the write standing still.
        const transfer::Writing* writing = state_.writing();
        writeTick(writing ? ParameterValues(writing->values) : ParameterValues());
        return;
    }
    case SessionTimer::ReplyTimeout:
        replyTimedOut();
        return;
    case SessionTimer::AckTimeout:
        ackTimedOut();
        return;
    }
}

void ModuleSession::lineOpened() {
    lineOpen_ = true;
}

// With the port closed nothing can reach the module: what ran over the line stops, and
// "Program" waits for a reset notice on an open port.
void ModuleSession::portLost() {
    lineOpen_ = false;
    emitEvent(event::PortClosed{});
    lineLost();
}

void ModuleSession::lineInterrupted() {
    lineLost();
}

void ModuleSession::otherModule() {
    if (state_.mode == ModuleMode::Program) state_.mode = ModuleMode::Unconfirmed;
    if (state_.window == ResetWindow::Confirmed) state_.window = ResetWindow::Open;
    emitEvent(event::OtherModule{});
}

// --- commands -----------------------------------------------------------------------------

// "Program": asks a freshly reset module for program mode.
void ModuleSession::program() {
    send(frames::programRequest());
    progress(0);
}

// "Active": returns the module to normal operation. "Program" then waits for the next
// reset notice, the only time it can work.
void ModuleSession::active() {
    if (writeRunning()) failWrite(WriteFailure::StoppedByActive);
    // The answers to a request of the stopped read are waited out: they are no sign of a
    // module out of order.
    stopRead();
    const bool sent = send(frames::activeCommand());
    progress(0);
    if (!sent) {
        // Nothing reached the module: it is still where it was, and says so.
        emitEvent(event::ActiveNotSent{});
        return;
    }
    state_.mode = ModuleMode::ActiveSent;
    emitEvent(event::ActiveSent{});
}

// "Clear": empties the fifteen parameter fields it is for, and the progress bar.
void ModuleSession::clear() {
    for (const Parameter& p : parameters())
        if (p.emptiedByClear) emitEvent(event::FieldText{p.field, QString()});
    progress(0);
}

// "Read par.": clears the window and arms ReadRequest, whose tick asks for block 1 (or,
// when an answer to the read it replaces may still come, waits for it first).
void ModuleSession::read() {
    if (heldByWrite(QStringLiteral("read"))) return;
    startRead(ReadKind::Shown);
}

void ModuleSession::compare() {
    if (heldByWrite(QStringLiteral("compare"))) return;
    startRead(ReadKind::Compare);
}

// A read started while a write runs would take the write's acknowledgements for
// replies, or end its read-back unverified: the window never offers it, and a caller
// that asks is told why nothing happened.
bool ModuleSession::heldByWrite(const QString& input) {
    if (!writeRunning()) return false;
    ignore(input,
           QStringLiteral("a write is running: its read-back reads the module when the frames have gone"));
    return true;
}

// Starts a read from block 1; the window is emptied first unless the read is a write's
// read-back, whose differing blocks keep what was typed, or a comparing read, which
// leaves the window alone. A reply to the read this one replaces may still be on its
// way and would pass for block 1's: then the first request waits for it (see
// kSettleWaits), dropping it.
void ModuleSession::startRead(ReadKind kind, WriteRecord written) {
    if (kind != ReadKind::Compare)
        for (const Parameter& p : parameters())
            emitEvent(event::FieldRejected{p.field, false});
    if (kind == ReadKind::Shown)
        clear();
    else
        progress(0);
    // What the replaced read still awaited becomes stray answers.
    state_.forgetReadRequest();
    transfer::Reading reading;
    reading.kind = kind;
    reading.written = std::move(written);
    state_.transfer = std::move(reading);
    read_ = {};
    state_.discardReceived = true;
    emitEvent(event::ReadStarted{kind});
    if (state_.settling()) {
        // A re-ask the replaced read had pending goes too.
        timer(SessionTimer::ReadRequest, false);
        startSettling();
    } else {
        timer(SessionTimer::ReadRequest, true);
    }
    if (kind != ReadKind::Compare) emitEvent(event::OperatorChoiceCleared{});
}

// ReadRequest: sends the outstanding read request one tick after it is armed, then
// stops.
void ModuleSession::readRequestTick() {
    if (state_.readHeld()) {
        state_.releaseRead();
        emitEvent(event::ReadHeldForWrite{});
        return;
    }
    timer(SessionTimer::ReadRequest, false);
    sendReadRequest(state_.readStep());
}

// Every request for a block starts the reply time-out. A closed port ends the read at
// once.
void ModuleSession::sendReadRequest(int index) {
    if (!send(frames::readRequest(index))) {
        failRead(ReadFailure::PortClosed);
        return;
    }
    transfer::Reading* reading = state_.reading();
    if (reading && index >= 1 && index <= kBlockCount) {
        ++reading->repliesDue;
        timer(SessionTimer::ReplyTimeout, TimerAction::Restart);
    }
}

// ResetWindow: closes the reset window. The timer is never stopped once started; a reset
// notice starts its interval afresh, so each notice opens a full window. A window that
// closes with no confirmation since its notice takes "Program" away again: program mode
// from before the notice does not count, a module that was reset has left it.
void ModuleSession::resetWindowTick() {
    switch (state_.window) {
    case ResetWindow::Closed:
        ignore(QStringLiteral("ResetWindow tick"), QStringLiteral("no reset window is open"));
        return;
    case ResetWindow::Open:
        emitEvent(event::ResetWindowClosed{});
        break;
    case ResetWindow::Confirmed:
        break;
    }
    state_.window = ResetWindow::Closed;
}

} // namespace zuvori
