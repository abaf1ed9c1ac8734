#pragma once

#include "model/ParameterCatalogue.h"
#include "protocol/WriteRecord.h"

#include <QtGlobal>

namespace zuvori {

// The write step that follows the last block's frame: the module's acknowledgement of
// it is awaited.
inline constexpr qint16 kLastAckStep = kBlockCount + 1;

// What the session keeps between inputs about the link and the transfer running on it.
struct LinkState {
    bool resetSeen = false; // a reset notice came less than one ResetWindow tick ago
    // The module confirmed program mode since the last reset notice. A module that was
    // in program mode before a notice may have been reset out of it.
    bool confirmedInWindow = false;
    bool programMode = false; // the module has confirmed program mode
    bool activeSent = false;  // "Active" went out since program mode was last confirmed
    bool readDelay = false;   // the next ReadRequest tick only shows " Read... "
    qint16 readStep = 0;      // block whose read request is outstanding, 1..kBlockCount; 0 = none
    // 1..kBlockCount = block the next write tick sends; kLastAckStep = last ack awaited.
    qint16 writeStep = 0;

    int unanswered = 0; // reply time-outs of the outstanding read request
    int spoilt = 0;     // spoilt replies to the outstanding read request
    int repliesDue = 0; // requests for readStep's block not yet answered
    // Answers still due that no request of the running read waits for: those of
    // requests asked again after the first answer was taken, or of a read that was
    // replaced or stopped. A reply carries no block number, so each of them would pass
    // for the next block's reply: no request goes out until every one has come (and is
    // dropped), each waited for at most kSettleWaits reply time-outs. One that has not
    // come by then answers a request the module never took (lost on the line), and
    // the read goes on.
    int strayAnswers = 0;
    int strayBlock = 0;  // the block they answer
    int settleWaits = 0; // reply time-outs waited for the next of them
    bool settling() const { return strayAnswers > 0; }
    // What the receive path holds of earlier replies goes before it takes the next
    // bytes: a read or write starts afresh, or the line was lost. A leftover byte would
    // otherwise stand in front of every reply and acknowledgement that follows.
    bool discardReceived = false;
    bool verifying = false; // the read running is a write's read-back
    bool comparing = false; // the read running is for comparing: nothing is shown
    WriteRecord written;

    // Forgets what was counted about the outstanding read request; the answers still
    // due to it become stray answers.
    void forgetReadRequest() {
        if (repliesDue > 0) {
            strayAnswers += repliesDue;
            strayBlock = readStep;
        }
        unanswered = 0;
        spoilt = 0;
        repliesDue = 0;
    }
    // Every answer still due has come or had its time, or the line they were on is gone.
    void forgetStrayAnswers() {
        strayAnswers = 0;
        strayBlock = 0;
        settleWaits = 0;
    }
};

} // namespace zuvori
