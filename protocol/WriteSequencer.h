#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

// "Write par.": checks the seventeen fields in their fixed order, then the GPRS texts.
// The first wrong number is emptied, a text that cannot be sent stays to be corrected;
// either way its label turns red and nothing is sent. When all pass the object number
// is rewritten as four digits, phone numbers lose their blanks, and the sequencer
// starts from block 1.
void writeCommand(LinkState& state, TerminalView& view);

// Sends the 21 write frames, one per Timer3 tick, re-reading and re-checking each
// block's controls as it goes, and records each payload for the read-back to be
// compared with. It does not wait for acknowledgements: the module's "!" after the last
// frame (seen by the receive engine) ends the frames, and AckTimeout stops a write whose
// "!" never comes.
class WriteSequencer {
public:
    WriteSequencer(LinkState& state, TerminalView& view) : state_(state), view_(view) {}

    void tick();

private:
    enum class Outcome { Sent, Refused, LineLost };
    Outcome sendBlock(int index);
    bool passes(Field field, qint64* value = nullptr);

    LinkState& state_;
    TerminalView& view_;
    // While the operator reads the write-error box, ticks go on arriving; the stopped
    // write must not send or report again underneath it.
    bool reportingFailure_ = false;
    QString refusal_; // what is wrong with a refused value, when the box can say it
};

} // namespace zuvori
