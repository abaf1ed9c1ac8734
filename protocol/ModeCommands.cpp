#include "protocol/ModeCommands.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ProgramControls.h"
#include "protocol/TransferFaults.h"

namespace zuvori {

void programCommand(LinkState&, TerminalView& view) {
    view.send(frames::programRequest());
    view.setProgress(0);
}

void activeCommand(LinkState& state, TerminalView& view) {
    const bool wasInProgramMode = state.programMode;
    const bool answerMayCome = state.repliesDue > 0 || state.settling;
    state.programMode = false;
    if (writeRunning(state))
        failWrite(state, view, QStringLiteral("The write was stopped by \"Active\" before it was verified."));
    stopRead(state, view);
    // The answer to a request of the stopped read is no sign of a module out of order.
    if (answerMayCome) startSettling(state, view);
    const bool sent = view.send(frames::activeCommand());
    view.setProgress(0);
    if (!sent) {
        // Nothing reached the module: it is still where it was, and says so.
        state.programMode = wasInProgramMode;
        view.showMessage(
            QStringLiteral("\"Active\" could not be sent: the COM port is closed.\n\nThe module has "
                           "not left program mode. Open the port and press Active again."));
        return;
    }
    view.setStatus(QStringLiteral(" Active mode "));
    setProgramControlsLocked(state, view, true);
    view.setButtonEnabled(Button::Program, false);
}

void readRequestTick(LinkState& state, TerminalView& view) {
    if (state.readDelay) {
        state.readDelay = false;
        view.setStatus(QStringLiteral(" Read... "));
        return;
    }
    view.setTimerEnabled(ModuleTimer::Timer1, false);
    sendReadRequest(state, view, state.readStep);
}

void sendReadRequest(LinkState& state, TerminalView& view, int index) {
    if (!view.send(frames::readRequest(index))) {
        failRead(state, view, QStringLiteral("The read request could not be sent: the COM port is closed."));
        return;
    }
    if (index >= 1 && index <= kBlockCount) {
        ++state.repliesDue;
        view.restartTimer(ModuleTimer::ReplyTimeout);
    }
}

void resetWindowTick(LinkState& state, TerminalView& view) {
    // Program mode from before the notice does not count: a module that was reset has
    // left it, and "Program" would go unanswered.
    if (state.resetSeen && !state.confirmedInWindow) {
        view.setButtonEnabled(Button::Program, false);
        view.setStatus(QStringLiteral(" Reset the module "));
    }
    state.resetSeen = false;
}

void clearCommand(TerminalView& view) {
    for (Field field : kClearedFields)
        view.setText(field, QString());
    view.setProgress(0);
}

namespace {
// Starts a read from block 1; the window is emptied first unless the read is a write's
// read-back, whose differing blocks keep what was typed. A reply to the read this one
// replaces may still be on its way and would pass for block 1's: then the first request
// waits for it (see kSettleWaits), dropping it.
void startRead(LinkState& state, TerminalView& view, bool readBack) {
    const bool answerMayCome = state.repliesDue > 0 || state.settling;
    for (const FieldInfo& info : allFields())
        view.setLabelAlarm(info.field, false);
    if (readBack)
        view.setProgress(0);
    else
        clearCommand(view);
    state.readDelay = false;
    state.forgetReadRequest();
    state.verifying = readBack;
    state.discardReceived = true;
    view.setStatus(QStringLiteral(" Read... "));
    state.readStep = 1;
    if (answerMayCome) {
        // A re-ask the replaced read had pending goes too.
        view.setTimerEnabled(ModuleTimer::Timer1, false);
        startSettling(state, view);
    } else {
        view.setTimerEnabled(ModuleTimer::Timer1, true);
    }
    view.clearOperatorChoice();
}
} // namespace

void readCommand(LinkState& state, TerminalView& view) {
    startRead(state, view, false);
}

void readBackCommand(LinkState& state, TerminalView& view) {
    startRead(state, view, true);
}

} // namespace zuvori
