#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

// "Program": asks a freshly reset module for program mode.
void programCommand(LinkState& state, TerminalView& view);

// "Active": returns the module to normal operation. programMode is cleared first, so
// it is clear even when the port cannot send.
void activeCommand(LinkState& state, TerminalView& view);

// Timer1: sends the outstanding read request one tick after it is armed, then stops.
void readRequestTick(LinkState& state, TerminalView& view);

// Timer2: closes the reset window. It is never stopped once started.
void resetWindowTick(LinkState& state);

// "Clear": empties the fifteen parameter fields and the progress bar.
void clearCommand(TerminalView& view);

// "Read par.": clears the window and arms Timer1, whose tick asks for block 1.
void readCommand(LinkState& state, TerminalView& view);

} // namespace zuvori
