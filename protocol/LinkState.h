#pragma once

#include "protocol/WriteRecord.h"

#include <QtGlobal>

namespace zuvori {

// What the session keeps between inputs about the link and the transfer running on it.
struct LinkState {
    bool resetSeen = false; // a reset notice came less than one ResetWindow tick ago
    // The module confirmed program mode since the last reset notice. A module that was
    // in program mode before a notice may have been reset out of it.
    bool confirmedInWindow = false;
    bool programMode = false; // the module has confirmed program mode
    bool activeSent = false;  // "Active" went out since program mode was last confirmed
    bool readDelay = false;   // the next ReadRequest tick only shows " Read... "
    qint16 readStep = 0;      // block whose read request is outstanding, 1..21; 0 = none
    qint16 writeStep = 0;     // 1..21 = block the next write tick sends; 22 = last ack awaited

    int unanswered = 0; // reply time-outs of the outstanding read request
    int spoilt = 0;     // spoilt replies to the outstanding read request
    int repliesDue = 0; // requests for readStep's block not yet answered
    // An answer is still due that no request of the running read is waiting for: a
    // repeated request's, after the first answer was taken, or one of a read that was
    // replaced or stopped. It must not pass for the next block's reply, so the next
    // request waits until it has come (and is dropped) or for kSettleWaits time-outs.
    bool settling = false;
    int settleWaits = 0; // reply time-outs waited while settling
    // What the receive path holds of earlier replies goes before it takes the next
    // bytes: a read or write starts afresh, or the line was lost. A leftover byte would
    // otherwise stand in front of every reply and acknowledgement that follows.
    bool discardReceived = false;
    bool controlsUnlocked = false; // program mode confirmed and not locked again since
    bool verifying = false;        // the read running is a write's read-back
    bool comparing = false;        // the read running is for comparing: nothing is shown
    WriteRecord written;

    // Forgets the outstanding read request and all that was counted about it.
    void forgetReadRequest() {
        unanswered = 0;
        spoilt = 0;
        repliesDue = 0;
        settling = false;
        settleWaits = 0;
    }
};

} // namespace zuvori
