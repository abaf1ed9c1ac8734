// A read or write that cannot go on ends here, with the timers that drive it stopped,
// the bar empty and a caption saying so; nothing is left running on a broken link.
#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

namespace {
const QString kReadError = QStringLiteral(" Read ERROR !");
const QString kWriteError = QStringLiteral(" Write ERROR !");

const QString kWriteAgain = QStringLiteral(
    "The module may now hold a partly written configuration: write it again once the line is back.");

QString differenceList(const QList<WriteDifference>& differences) {
    QStringList lines;
    for (const WriteDifference& d : differences)
        lines << QStringLiteral("%1: sent \"%2\", the module holds \"%3\"").arg(d.name, d.first, d.second);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

// Ends a read without a word: "Active" or a new write replaced it. The answers still
// due to its request are waited for (and dropped), so that none passes for a reply of
// whatever comes next.
void ModuleSession::stopRead() {
    timer(SessionTimer::ReadRequest, false);
    state_.forgetReadRequest();
    state_.readStep = 0;
    state_.readDelay = false;
    state_.verifying = false;
    state_.comparing = false;
    progress(0);
    if (state_.settling())
        startSettling();
    else
        timer(SessionTimer::ReplyTimeout, false);
}

// Ends a read with " Read ERROR !"; a write's read-back ends the write instead.
void ModuleSession::failRead(const QString& why, int block) {
    if (state_.verifying) {
        failWrite(QStringLiteral("The write could not be verified: %1")
                      .arg(why.isEmpty() ? QStringLiteral("the read-back was cut off.") : why));
        return;
    }
    if (block == 0) block = state_.readStep;
    stopRead();
    caption(kReadError);
    emitEvent(event::ReadFailed{block});
    if (!why.isEmpty()) message(why);
}

// Ends a write (or its read-back) with " Write ERROR !" and a box saying why.
void ModuleSession::failWrite(const QString& why) {
    timer(SessionTimer::WritePace, false);
    timer(SessionTimer::AckTimeout, false);
    state_.writeStep = 0;
    stopRead(); // the read-back, if it had begun
    caption(kWriteError);
    releaseAfterWrite();
    emitEvent(event::WriteFailed{});
    message(why);
}

// ReplyTimeout: the outstanding request is asked again, or the read gives up.
void ModuleSession::replyTimedOut() {
    timer(SessionTimer::ReplyTimeout, false);
    const int index = state_.readStep;
    const bool reading = index >= 1 && index <= kBlockCount;
    if (state_.settling()) {
        if (++state_.settleWaits < kSettleWaits) {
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
    if (++state_.unanswered < kMaxUnanswered) {
        // Asked again one ReadRequest tick later, as after a malformed reply. What has
        // come of the reply so far stays: a late reply that ends is still taken.
        timer(SessionTimer::ReadRequest, true);
        return;
    }
    failRead(QStringLiteral("The module did not answer block %1.\n\nCheck that the cable is in and that the "
                            "module is in program mode (reset it and press Program), then try again.")
                 .arg(index));
}

// Answers are due that no request waits for: the next of them is waited for at most
// kSettleWaits reply time-outs.
void ModuleSession::startSettling() {
    state_.settleWaits = 0;
    timer(SessionTimer::ReplyTimeout, TimerAction::Restart);
}

// Every stray answer has come, or those of a stopped read had their time: the read, if
// one runs, goes on with its request.
void ModuleSession::endSettling() {
    state_.forgetStrayAnswers();
    timer(SessionTimer::ReplyTimeout, false);
    state_.discardReceived = true;
    const int index = state_.readStep;
    if (index >= 1 && index <= kBlockCount) sendReadRequest(index);
}

// AckTimeout: the module never confirmed the write's last frame.
void ModuleSession::ackTimedOut() {
    timer(SessionTimer::AckTimeout, false);
    if (state_.writeStep != kLastAckStep) {
        ignore(QStringLiteral("AckTimeout"), QStringLiteral("no acknowledgement is awaited"));
        return;
    }
    failWrite(
        QStringLiteral("The module did not confirm the write.\n\nIt may hold a partly written configuration: "
                       "check the cable and that the module is in program mode, then write again."));
}

// The port was lost, closed, or closed and reopened after a line error: frames still
// queued are gone, so whatever ran over the line is broken.
void ModuleSession::lineLost() {
    state_.discardReceived = true;
    if (writeRunning()) {
        failWrite(QStringLiteral("The line to the module was lost during the write.\n\n") + kWriteAgain);
    } else {
        const bool reading = (state_.readStep >= 1 && state_.readStep <= kBlockCount) || state_.readDelay;
        if (reading) failRead();
    }
    // Answers still on their way went with the line.
    if (state_.settling()) {
        state_.forgetStrayAnswers();
        timer(SessionTimer::ReplyTimeout, false);
    }
}

// The read-back of a write has ended: compares it with what was sent.
void ModuleSession::concludeVerification() {
    state_.verifying = false;
    const QList<WriteDifference> differences = state_.written.differences();
    if (differences.isEmpty()) {
        caption(QStringLiteral(" Write verified "));
        releaseAfterWrite();
        emitEvent(event::WriteVerified{});
        return;
    }
    for (const WriteDifference& d : differences)
        if (d.field) emitEvent(event::FieldRejected{*d.field, true});
    caption(kWriteError);
    releaseAfterWrite();
    emitEvent(event::WriteFailed{differences});
    message(QStringLiteral("The module does not hold what was written."), differenceList(differences));
}

} // namespace zuvori
