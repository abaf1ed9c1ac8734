#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

// A reset notice locks the program-mode controls and offers "Program"; the module's
// confirmation unlocks them.
void setProgramControlsLocked(LinkState& state, TerminalView& view, bool locked);

// A write runs from "Write par." until its read-back is compared. "Read par." and
// "Active" would cut it off, and "Clear" would empty what it is still sending, so they
// wait for it to end.
bool writeRunning(const LinkState& state);
void holdForWrite(TerminalView& view);
// Gives "Read par." and "Active" back once the write has ended, unless program mode
// has been left or lost meanwhile.
void releaseAfterWrite(const LinkState& state, TerminalView& view);

} // namespace zuvori
