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
    state.programMode = false;
    if (writeRunning(state))
        failWrite(state, view, QStringLiteral("The write was stopped by \"Active\" before it was verified."));
    stopRead(state, view);
    view.send(frames::activeCommand());
    view.setProgress(0);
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
        lineLost(state, view);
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

void readCommand(LinkState& state, TerminalView& view) {
    for (const FieldInfo& info : allFields())
        view.setLabelAlarm(info.field, false);
    clearCommand(view);
    state.readDelay = false;
    state.unanswered = 0;
    state.spoilt = 0;
    state.repliesDue = 0;
    state.settling = false;
    state.verifying = false;
    state.discardReceived = true;
    view.setStatus(QStringLiteral(" Read... "));
    state.readStep = 1;
    view.setTimerEnabled(ModuleTimer::Timer1, true);
    view.clearOperatorChoice();
}

void readBackCommand(LinkState& state, TerminalView& view) {
    readCommand(state, view);
    state.verifying = true;
}

} // namespace zuvori
