/*
 * Ends reads and writes that cannot go on, handles the two time-outs and a lost line, and
 * concludes a write's read-back, all by changing the shared LinkState and driving the view's
 * timers, bar, caption and message box. A read-back that fails goes through failRead into
 * failWrite, so it ends as a write error. Stray answers are waited out by settling: startSettling
 * restarts ReplyTimeout, replyTimedOut counts the waits, and endSettling asks again for the
 * current block.
 */
#include "protocol/TransferFaults.h"

#include "model/ParameterCatalogue.h"
#include "protocol/ModeCommands.h"
#include "protocol/ProgramControls.h"

namespace zuvori {

namespace {
const QString kReadError = QStringLiteral(" Read ERROR !");
const QString kWriteError = QStringLiteral(" Write ERROR !");

const QString kWriteAgain = QStringLiteral(
    "The module may now hold a partly written configuration: write it again once the line is back.");

// Timer2 is not in the list: the reset window keeps its own timing whatever happens to a read or
// write.
void stopAllTimers(TerminalView& view) {
    for (ModuleTimer timer :
         {ModuleTimer::Timer1, ModuleTimer::Timer3, ModuleTimer::ReplyTimeout, ModuleTimer::AckTimeout})
        view.setTimerEnabled(timer, false);
}

// One line per differing block value, joined by newlines; it becomes the box's detail under the
// main text.
QString differenceList(const QList<WriteDifference>& differences) {
    QStringList lines;
    for (const WriteDifference& d : differences)
        lines << QStringLiteral("%1: sent \"%2\", the module holds \"%3\"").arg(d.name, d.sent, d.module);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

// readStep 0 makes the block-range checks in this file false, so a ReplyTimeout that fires later
// does nothing unless settling runs.
void stopRead(LinkState& state, TerminalView& view) {
    view.setTimerEnabled(ModuleTimer::Timer1, false);
    view.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    state.readStep = 0;
    state.readDelay = false;
    state.forgetReadRequest();
    // Cleared so a later failure is reported as a read error, not a write error.
    state.verifying = false;
    view.setProgress(0);
}

void failRead(LinkState& state, TerminalView& view, const QString& why) {
    // During a read-back the failure belongs to the write; an empty reason still gives the box a
    // text.
    if (state.verifying) {
        failWrite(state, view,
                  QStringLiteral("The write could not be verified: %1")
                      .arg(why.isEmpty() ? QStringLiteral("the read-back was cut off.") : why));
        return;
    }
    stopRead(state, view);
    view.setStatus(kReadError);
    if (!why.isEmpty()) view.showMessage(why);
}

// State and buttons are set back before the modal box, which blocks until closed, so the session
// is already idle while it shows.
void failWrite(LinkState& state, TerminalView& view, const QString& why) {
    stopAllTimers(view);
    state.writeStep = 0;
    state.readStep = 0;
    state.readDelay = false;
    state.forgetReadRequest();
    state.verifying = false;
    view.setProgress(0);
    view.setStatus(kWriteError);
    releaseAfterWrite(state, view);
    view.showMessage(why);
}

void replyTimedOut(LinkState& state, TerminalView& view) {
    view.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    const int index = state.readStep;
    const bool reading = index >= 1 && index <= kBlockCount;
    // With kSettleWaits = 2, the first time-out restarts the timer and the second ends settling,
    // which asks for the current block again.
    if (state.settling) {
        if (++state.settleWaits < kSettleWaits) {
            view.restartTimer(ModuleTimer::ReplyTimeout);
            return;
        }
        endSettling(state, view);
        return;
    }
    if (!reading) return;
    // With kMaxUnanswered = 3, the first two time-outs ask again; the third fails the read, naming
    // the block.
    if (++state.unanswered < kMaxUnanswered) {
        // Asked again one Timer1 tick later, as after a malformed reply. What has come
        // of the reply so far stays: a late reply that ends is still taken.
        view.setTimerEnabled(ModuleTimer::Timer1, true);
        return;
    }
    failRead(state, view,
             QStringLiteral("The module did not answer block %1.\n\nCheck that the cable is in and that the "
                            "module is in program mode (reset it and press Program), then try again.")
                 .arg(index));
}

void startSettling(LinkState& state, TerminalView& view) {
    state.settling = true;
    // Each new stray answer gets a full kSettleWaits time-outs.
    state.settleWaits = 0;
    view.restartTimer(ModuleTimer::ReplyTimeout);
}

void endSettling(LinkState& state, TerminalView& view) {
    state.settling = false;
    state.settleWaits = 0;
    view.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    // The next chunk empties the buffer, so leftovers of the stray answer are not taken for the
    // reply.
    state.discardReceived = true;
    const int index = state.readStep;
    if (index >= 1 && index <= kBlockCount) sendReadRequest(state, view, index);
}

void ackTimedOut(LinkState& state, TerminalView& view) {
    view.setTimerEnabled(ModuleTimer::AckTimeout, false);
    if (state.writeStep != 22) return;
    failWrite(
        state, view,
        QStringLiteral("The module did not confirm the write.\n\nIt may hold a partly written configuration: "
                       "check the cable and that the module is in program mode, then write again."));
}

void lineLost(LinkState& state, TerminalView& view) {
    // Whatever was assembled before the loss is dropped at the next chunk.
    state.discardReceived = true;
    if (writeRunning(state)) {
        failWrite(state, view,
                  QStringLiteral("The line to the module was lost during the write.\n\n") + kWriteAgain);
        return;
    }
    // A read with readDelay set also counts as running and fails.
    const bool reading = (state.readStep >= 1 && state.readStep <= kBlockCount) || state.readDelay;
    if (reading) failRead(state, view);
}

void concludeVerification(LinkState& state, TerminalView& view) {
    state.verifying = false;
    const QList<WriteDifference> differences = state.written.differences();
    if (differences.isEmpty()) {
        view.setStatus(QStringLiteral(" Write verified "));
        releaseAfterWrite(state, view);
        return;
    }
    // Each differing value that has a field gets its label turned red before the box lists the
    // differences.
    for (const WriteDifference& d : differences)
        if (d.field) view.setLabelAlarm(*d.field, true);
    view.setStatus(kWriteError);
    releaseAfterWrite(state, view);
    view.showMessage(QStringLiteral("The module does not hold what was written."),
                     differenceList(differences));
}

} // namespace zuvori
