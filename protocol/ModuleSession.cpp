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
    if (state_.writeStep >= 1 && state_.writeStep <= kBlockCount) return Phase::Writing;
    if (state_.writeStep == kLastAckStep) return Phase::AwaitingLastAck;
    if (state_.verifying || state_.readStep != 0 || state_.readDelay) return Phase::Reading;
    // A confirmation ends the window's meaning before its timer does.
    if (state_.resetSeen && !state_.confirmedInWindow) return Phase::ResetWindow;
    if (state_.programMode) return Phase::Program;
    if (state_.activeSent) return Phase::Active;
    return Phase::Idle;
}

// --- the write ----------------------------------------------------------------------------

// A write runs from "Write par." until its read-back is compared.
bool ModuleSession::writeRunning() const {
    return writeSending() || state_.verifying;
}

bool ModuleSession::writeSending() const {
    return state_.writeStep >= 1 && state_.writeStep <= kLastAckStep;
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
    case SessionTimer::WritePace:
        // A tick that brings no values: the frames go on with those the write was
        // started with, rather than the write standing still.
        writeTick(writeValues_);
        return;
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
    state_.programMode = false;
    state_.confirmedInWindow = false;
    emitEvent(event::OtherModule{});
}

// --- commands -----------------------------------------------------------------------------

// "Program": asks a freshly reset module for program mode.
void ModuleSession::program() {
    send(frames::programRequest());
    progress(0);
}

// "Active": returns the module to normal operation. programMode is cleared first, so it
// is clear even when the port cannot send. "Program" then waits for the next reset
// notice, the only time it can work.
void ModuleSession::active() {
    const bool wasInProgramMode = state_.programMode;
    state_.programMode = false;
    if (writeRunning()) failWrite(WriteFailure::StoppedByActive);
    // The answers to a request of the stopped read are waited out: they are no sign of a
    // module out of order.
    stopRead();
    const bool sent = send(frames::activeCommand());
    progress(0);
    if (!sent) {
        // Nothing reached the module: it is still where it was, and says so.
        state_.programMode = wasInProgramMode;
        emitEvent(event::ActiveNotSent{});
        return;
    }
    state_.activeSent = true;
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
    startRead(ReadKind::Shown);
}

void ModuleSession::compare() {
    startRead(ReadKind::Compare);
}

// Starts a read from block 1; the window is emptied first unless the read is a write's
// read-back, whose differing blocks keep what was typed, or a comparing read, which
// leaves the window alone. A reply to the read this one replaces may still be on its
// way and would pass for block 1's: then the first request waits for it (see
// kSettleWaits), dropping it.
void ModuleSession::startRead(ReadKind kind) {
    if (kind != ReadKind::Compare)
        for (const Parameter& p : parameters())
            emitEvent(event::FieldRejected{p.field, false});
    if (kind == ReadKind::Shown)
        clear();
    else
        progress(0);
    state_.readDelay = false;
    state_.forgetReadRequest();
    state_.verifying = kind == ReadKind::ReadBack;
    state_.comparing = kind == ReadKind::Compare;
    read_ = {};
    state_.discardReceived = true;
    emitEvent(event::ReadStarted{kind});
    state_.readStep = 1;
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
    if (state_.readDelay) {
        state_.readDelay = false;
        emitEvent(event::ReadHeldForWrite{});
        return;
    }
    timer(SessionTimer::ReadRequest, false);
    sendReadRequest(state_.readStep);
}

// Every request for a block starts the reply time-out. A closed port ends the read at
// once.
void ModuleSession::sendReadRequest(int index) {
    if (!send(frames::readRequest(index))) {
        failRead(ReadFailure::PortClosed);
        return;
    }
    if (index >= 1 && index <= kBlockCount) {
        ++state_.repliesDue;
        timer(SessionTimer::ReplyTimeout, TimerAction::Restart);
    }
}

// ResetWindow: closes the reset window. The timer is never stopped once started; a reset
// notice starts its interval afresh, so each notice opens a full window. A window that
// closes with no confirmation since its notice takes "Program" away again: program mode
// from before the notice does not count, a module that was reset has left it.
void ModuleSession::resetWindowTick() {
    if (!state_.resetSeen) {
        ignore(QStringLiteral("ResetWindow tick"), QStringLiteral("no reset window is open"));
        return;
    }
    if (!state_.confirmedInWindow) emitEvent(event::ResetWindowClosed{});
    state_.resetSeen = false;
}

} // namespace zuvori
