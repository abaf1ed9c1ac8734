/*
 * Locks or unlocks the program-mode fields and buttons, recording the unlocked flag in the link
 * state. While a write runs, "Clear", "Read par." and "Active" stay disabled: holdForWrite
 * switches them off, and releaseAfterWrite turns them back on once the write ends, but only if the
 * controls are still unlocked.
 */
#include "protocol/ProgramControls.h"

namespace zuvori {

void setProgramControlsLocked(LinkState& state, TerminalView& view, bool locked) {
    state.controlsUnlocked = !locked;
    for (Field field : kProgramModeFields)
        view.setFieldEnabled(field, !locked);
    view.setButtonEnabled(Button::Clear, !locked && !writeRunning(state));
    // A write running on keeps "Read par." and "Active" back until it ends.
    view.setButtonEnabled(Button::Read, !locked && !writeRunning(state));
    view.setButtonEnabled(Button::Write, !locked);
    // "Program" is offered only while locked, the reverse of every other control.
    view.setButtonEnabled(Button::Program, locked);
    view.setButtonEnabled(Button::Active, !locked && !writeRunning(state));
}

bool writeRunning(const LinkState& state) {
    // Steps 1 to 22 are the frames; verifying covers the read-back that follows.
    return (state.writeStep >= 1 && state.writeStep <= 22) || state.verifying;
}

void holdForWrite(TerminalView& view) {
    view.setButtonEnabled(Button::Clear, false);
    view.setButtonEnabled(Button::Read, false);
    view.setButtonEnabled(Button::Active, false);
}

void releaseAfterWrite(const LinkState& state, TerminalView& view) {
    // A reset notice during the write has locked the controls, so they stay off.
    if (!state.controlsUnlocked || writeRunning(state)) return;
    view.setButtonEnabled(Button::Clear, true);
    view.setButtonEnabled(Button::Read, true);
    view.setButtonEnabled(Button::Active, true);
}

} // namespace zuvori
