// A read or write that cannot go on ends here, with the timers that drive it stopped,
// the bar empty and a fact saying why; nothing is left running on a broken link.
#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

// Ends a read without a word: "Active" or a new write replaced it. The answers still
// due to its request are waited for (and dropped), so that none passes for a reply of
// whatever comes next.
void ModuleSession::stopRead() {
    timer(SessionTimer::ReadRequest, false);
    state_.forgetReadRequest();
    if (state_.reading()) state_.transfer = transfer::Idle{};
    // A write's held read request is let go with it.
    state_.releaseRead();
    progress(0);
    if (state_.settling())
        startSettling();
    else
        timer(SessionTimer::ReplyTimeout, false);
}

// Ends a read that cannot go on; a write's read-back ends the write instead.
void ModuleSession::failRead(ReadFailure reason, int block, int attempts) {
    if (block == 0) block = state_.readStep();
    const event::ReadFailed failed{block, reason, attempts};
    if (state_.verifying()) {
        failWrite(WriteFailure::ReadBackFailed, failed);
        return;
    }
    stopRead();
    emitEvent(failed);
}

// Ends a write (or its read-back) that cannot go on.
void ModuleSession::failWrite(WriteFailure reason, const event::ReadFailed& readBack) {
    timer(SessionTimer::WritePace, false);
    timer(SessionTimer::AckTimeout, false);
    stopRead(); // the read-back, if it had begun
    state_.transfer = transfer::Idle{};
    emitEvent(event::WriteFailed{reason, {}, QString(), readBack});
}

// ReplyTimeout: the outstanding request is asked again, or the read gives up.
void ModuleSession::replyTimedOut() {
    timer(SessionTimer::ReplyTimeout, false);
    transfer::Reading* reading = state_.reading();
    if (state_.settling()) {
        if (++state_.stray.waits < kSettleWaits) {
            timer(SessionTimer::ReplyTimeout, TimerAction::Restart);
            return;
        }
        endSettling();
        return;
    }
    if (!reading) {
        ignore(QStringLiteral("ReplyTimeout"), QStringLiteral("no reply is awaited"));
        return;
    }
    if (++reading->unanswered < kMaxUnanswered) {
        // Asked again one ReadRequest tick later, as after a malformed reply. What has
        // come of the reply so far stays: a late reply that ends is still taken.
        timer(SessionTimer::ReadRequest, true);
        return;
    }
    failRead(ReadFailure::NoAnswer, reading->step);
}

// Answers are due that no request waits for: the next of them is waited for at most
// kSettleWaits reply time-outs.
void ModuleSession::startSettling() {
    state_.stray.waits = 0;
    timer(SessionTimer::ReplyTimeout, TimerAction::Restart);
}

// Every stray answer has come, or those of a stopped read had their time: the read, if
// one runs, goes on with its request.
void ModuleSession::endSettling() {
    state_.forgetStrayAnswers();
    timer(SessionTimer::ReplyTimeout, false);
    state_.discardReceived = true;
    if (state_.reading()) sendReadRequest(state_.readStep());
}

// AckTimeout: the module never confirmed the write's last frame.
void ModuleSession::ackTimedOut() {
    timer(SessionTimer::AckTimeout, false);
    if (!state_.awaitingLastAck()) {
        ignore(QStringLiteral("AckTimeout"), QStringLiteral("no acknowledgement is awaited"));
        return;
    }
    failWrite(WriteFailure::NotConfirmed);
}

// The port was lost, closed, or closed and reopened after a line error: frames still
// queued are gone, so whatever ran over the line is broken.
void ModuleSession::lineLost() {
    state_.discardReceived = true;
    if (writeRunning()) {
        failWrite(WriteFailure::LineLost);
    } else if (state_.reading()) {
        failRead(ReadFailure::LineLost);
    }
    // Answers still on their way went with the line.
    if (state_.settling()) {
        state_.forgetStrayAnswers();
        timer(SessionTimer::ReplyTimeout, false);
    }
}

// The read-back of a write has ended: compares it with what was sent.
void ModuleSession::concludeVerification(const WriteRecord& written) {
    const QList<WriteDifference> differences = written.differences();
    if (differences.isEmpty()) {
        emitEvent(event::WriteVerified{});
        return;
    }
    for (const WriteDifference& d : differences)
        if (d.field) emitEvent(event::FieldRejected{*d.field, true});
    emitEvent(event::WriteFailed{WriteFailure::Differs, differences, QString(), {}});
}

} // namespace zuvori
