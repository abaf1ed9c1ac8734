#include "protocol/ProgramControls.h"

namespace zuvori {

void lockProgramControls(LinkState& state, TerminalView& view) {
    state.controlsUnlocked = false;
    for (Field field : kProgramModeFields)
        view.setFieldEnabled(field, false);
    view.setButtonEnabled(Button::Clear, false);
    view.setButtonEnabled(Button::Read, false);
    view.setButtonEnabled(Button::Write, false);
    view.setButtonEnabled(Button::Program, true);
    view.setButtonEnabled(Button::Active, false);
}

void unlockProgramControls(LinkState& state, TerminalView& view) {
    state.controlsUnlocked = true;
    for (Field field : kProgramModeFields)
        view.setFieldEnabled(field, true);
    view.setButtonEnabled(Button::Clear, true);
    view.setButtonEnabled(Button::Read, !writeRunning(state));
    view.setButtonEnabled(Button::Write, true);
    view.setButtonEnabled(Button::Program, false);
    view.setButtonEnabled(Button::Active, !writeRunning(state));
}

bool writeRunning(const LinkState& state) {
    return (state.writeStep >= 1 && state.writeStep <= 22) || state.verifying;
}

void holdForWrite(TerminalView& view) {
    view.setButtonEnabled(Button::Read, false);
    view.setButtonEnabled(Button::Active, false);
}

void releaseAfterWrite(const LinkState& state, TerminalView& view) {
    if (!state.controlsUnlocked || writeRunning(state)) return;
    view.setButtonEnabled(Button::Read, true);
    view.setButtonEnabled(Button::Active, true);
}

} // namespace zuvori
