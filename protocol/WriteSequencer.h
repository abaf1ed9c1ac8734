#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

// "Write par.": checks the seventeen fields in their fixed order. The first wrong one
// is emptied, its label turns red and nothing is sent; when all pass the object number
// is rewritten as four digits and the sequencer starts from block 1.
void writeCommand(LinkState& state, TerminalView& view);

// Sends the 21 write frames, one per Timer3 tick, re-reading and re-checking each
// block's controls as it goes. It does not wait for acknowledgements: the module's
// "!" after the last frame (seen by the receive engine) ends the write.
class WriteSequencer {
public:
    WriteSequencer(LinkState& state, TerminalView& view) : state_(state), view_(view) {}

    void tick();

private:
    bool sendBlock(int index);
    bool passes(Field field, qint64* value = nullptr);

    LinkState& state_;
    TerminalView& view_;
    // While the operator reads the write-error box, ticks go on arriving; the stopped
    // write must not send or report again underneath it.
    bool reportingFailure_ = false;
};

} // namespace zuvori
