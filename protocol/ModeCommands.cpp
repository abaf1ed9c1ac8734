#include "protocol/ModeCommands.h"

#include "protocol/Frames.h"

namespace zuvori {

void programCommand(LinkState&, TerminalView& view) {
    view.send(frames::programRequest());
    view.setProgress(0);
}

void activeCommand(LinkState& state, TerminalView& view) {
    state.programMode = 0;
    view.send(frames::activeCommand());
    view.setProgress(0);
}

void readRequestTick(LinkState& state, TerminalView& view) {
    if (state.readDelay) {
        state.readDelay = 0;
        view.setStatus(QStringLiteral(" Read... "));
        return;
    }
    view.send(frames::readRequest(state.readStep));
    view.setTimerEnabled(ModuleTimer::Timer1, false);
}

void resetWindowTick(LinkState& state) {
    state.resetSeen = 0;
}

void clearCommand(TerminalView& view) {
    for (Field field : kClearedFields)
        view.setText(field, QString());
    view.setProgress(0);
}

void readCommand(LinkState& state, TerminalView& view) {
    for (Field field : kCheckedFields)
        view.setLabelAlarm(field, false);
    clearCommand(view);
    state.readDelay = 0;
    view.setStatus(QStringLiteral(" Read... "));
    state.readStep = 1;
    view.setTimerEnabled(ModuleTimer::Timer1, true);
    view.clearOperatorChoice();
}

} // namespace zuvori
