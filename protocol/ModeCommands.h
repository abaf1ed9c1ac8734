#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

// "Program": asks a freshly reset module for program mode.
void programCommand(LinkState& state, TerminalView& view);

// "Active": returns the module to normal operation. programMode is cleared first, so
// it is clear even when the port cannot send. The window then says so and locks the
// program-mode controls; "Program" waits for the next reset notice, the only time it
// can work.
void activeCommand(LinkState& state, TerminalView& view);

// Timer1: sends the outstanding read request one tick after it is armed, then stops.
// Every request for a block starts the reply time-out.
void readRequestTick(LinkState& state, TerminalView& view);

// Sends the read request for block `index` and starts its reply time-out. A closed
// port ends the read at once.
void sendReadRequest(LinkState& state, TerminalView& view, int index);

// Timer2: closes the reset window. It is never stopped once started; a reset notice
// starts its interval afresh, so each notice opens a full window. A window that closes
// with no confirmation since its notice takes "Program" away again.
void resetWindowTick(LinkState& state, TerminalView& view);

// "Clear": empties the fifteen parameter fields and the progress bar.
void clearCommand(TerminalView& view);

// "Read par.": clears the window and arms Timer1, whose tick asks for block 1 (or, when
// an answer to the read it replaces may still come, waits for it first).
void readCommand(LinkState& state, TerminalView& view);

// The read that follows a write's last acknowledgement: "Read par." whose replies are
// compared with what the write sent. A block that differs is not shown: its box keeps
// what was typed, so a write that failed verification can be sent again as it stands.
void readBackCommand(LinkState& state, TerminalView& view);

} // namespace zuvori
