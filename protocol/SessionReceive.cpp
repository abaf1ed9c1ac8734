// What the module sends: reset notices, the program-mode confirmation, write
// acknowledgements and read replies, assembled across chunks of any size.
#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

namespace {
const QString kProgramModeCaption = QStringLiteral(" Program mode ");

int byteAt(const QByteArray& bytes, qsizetype position) {
    return static_cast<unsigned char>(bytes.at(position));
}
} // namespace

void ModuleSession::receive(const QByteArray& bytes) {
    processChunk(bytes);
}

void ModuleSession::processChunk(QByteArray chunk) {
    if (state_.discardReceived) {
        rxBuffer_.clear();
        state_.discardReceived = false;
    }
    // A reset notice counts wherever it stands in the chunk, in any state. Several in
    // one chunk do what one does: each would open the same window afresh.
    if (chunk.contains(frames::kResetNotice)) onResetNotice();

    if (state_.resetSeen) {
        if (chunk.contains(frames::kProgramConfirmation)) {
            chunk.clear();
            onProgramConfirmation();
        }
        // Inside the reset window nothing is assembled across chunks.
        rxBuffer_.clear();
    } else if (state_.settling) {
        // A stray answer to a request asked again, or of a read that was stopped: once
        // it has ended, the read goes on at once.
        rxBuffer_.append(chunk);
        if (rxBuffer_.contains(frames::kReplyEnd)) {
            rxBuffer_.clear();
            endSettling();
        } else if (rxBuffer_.size() > kBufferBound) {
            rxBuffer_.clear();
        }
        return;
    } else if (!state_.programMode) {
        controls_.program = false;
        chunk.clear();
        rxBuffer_.clear();
        caption(QStringLiteral(" Device ERROR !"));
    }

    if (!state_.programMode) return;
    rxBuffer_.append(chunk);

    // The write ended on the first acknowledgement after its last frame; a slow module's
    // later ones arrive during the read-back, in front of its first replies.
    if (state_.verifying)
        while (rxBuffer_.startsWith(frames::kWriteAck))
            rxBuffer_.remove(0, 1);

    // At most one leading "&" goes per chunk.
    if (rxBuffer_.startsWith(frames::kLeadingMark)) rxBuffer_.remove(0, 1);

    // While a write runs, the first "!" decides: at position 2 it is a value or count
    // byte, elsewhere the buffer is a write acknowledgement. Otherwise "!" is data: a
    // password may hold one.
    const bool writing = state_.writeStep >= 1 && state_.writeStep <= 22;
    const qsizetype ack = writing ? rxBuffer_.indexOf(frames::kWriteAck) : -1;
    if (ack >= 0 && ack != 1) {
        rxBuffer_.clear();
        if (state_.writeStep == 22) endWrite();
        return;
    }

    if (!rxBuffer_.contains(frames::kReplyEnd)) {
        if (rxBuffer_.size() > kBufferBound) {
            rxBuffer_.clear();
            if (state_.readStep >= 1 && state_.readStep <= kBlockCount) askAgain();
        }
        return;
    }

    progress(state_.readStep);
    if (state_.readStep >= 1 && state_.readStep <= kBlockCount) runReadStep(state_.readStep);
    // One call completes at most one reply; whatever followed its terminator goes too.
    rxBuffer_.clear();
}

void ModuleSession::onResetNotice() {
    caption(QStringLiteral(" RESET "));
    // Every notice opens a full window, however the free-running timer stood.
    timer(SessionTimer::ResetWindow, TimerAction::Restart);
    state_.resetSeen = true;
    state_.confirmedInWindow = false;
    setProgramControlsLocked(true);
    rxBuffer_.clear();
}

void ModuleSession::onProgramConfirmation() {
    caption(kProgramModeCaption);
    state_.programMode = true;
    state_.activeSent = false;
    state_.confirmedInWindow = true;
    setProgramControlsLocked(false);
}

// The write's last acknowledgement: the frames are done, the read-back starts.
void ModuleSession::endWrite() {
    state_.writeStep = 0;
    timer(SessionTimer::WritePace, false);
    timer(SessionTimer::AckTimeout, false);
    progress(0);
    startRead(ReadKind::ReadBack);
}

void ModuleSession::askAgain() {
    rxBuffer_.clear();
    timer(SessionTimer::ReplyTimeout, false);
    state_.unanswered = 0; // a spoilt answer is an answer; spoilt ones have their own limit
    if (++state_.spoilt >= kMaxSpoilt) {
        failRead(
            QStringLiteral("The module's replies to block %1 came spoilt %2 times in a row.\n\nCheck the "
                           "cable and its connectors, then try again.")
                .arg(state_.readStep)
                .arg(kMaxSpoilt));
        return;
    }
    timer(SessionTimer::ReadRequest, true);
}

void ModuleSession::replyAccepted(int index) {
    timer(SessionTimer::ReplyTimeout, false);
    // A re-ask may be pending after a time-out; the reply came after all.
    timer(SessionTimer::ReadRequest, false);
    state_.unanswered = 0;
    state_.spoilt = 0;
    if (state_.verifying) state_.written.recordReadBack(index, readBackPayload(index, rxBuffer_));
}

void ModuleSession::runReadStep(int index) {
    // A reply, whole or spoilt, answers one of the requests for this block.
    state_.repliesDue = qMax(0, state_.repliesDue - 1);
    if (index == kBlockCount) {
        runLastStep();
        return;
    }
    const Block& blk = block(index);
    const qsizetype length = rxBuffer_.size();
    const bool accepted = blk.shape == Shape::CountedText ? byteAt(rxBuffer_, 1) + 4 <= length
                                                          : length == frames::fixedReplyLength(blk.shape);
    if (!accepted) {
        askAgain();
        return;
    }
    replyAccepted(index);
    // A block the module holds as sent is shown as it holds it (a rounded number, a box
    // edited after its frame left). One that differs keeps what was typed, so after a
    // failed write "Write par." sends the operator's values again, not the module's old
    // ones.
    read_.decode(index, rxBuffer_);
    if (!state_.comparing && (!state_.verifying || state_.written.matches(index))) {
        if (blk.holder == Holder::RingMode) lastRingMode_ = *read_.ringMode;
        emitEvent(event::BlockRead{index, read_});
    }
    caption(kProgramModeCaption);
    state_.readStep = qint16(index + 1);
    if (state_.repliesDue > 0) {
        state_.repliesDue = 0;
        startSettling();
        return;
    }
    sendReadRequest(index + 1);
}

void ModuleSession::runLastStep() {
    const bool whole = rxBuffer_.size() == frames::fixedReplyLength(Shape::OneByte);
    // A write's read-back asks again for a short last reply, as for every other block:
    // a reply spoilt on the line must not fail a write the module took. A comparison
    // needs the value too.
    if (!whole && (state_.verifying || state_.comparing)) {
        askAgain();
        return;
    }
    caption(kProgramModeCaption);
    state_.readStep = 0;
    timer(SessionTimer::ReplyTimeout, false);
    if (!whole) {
        // readStep is already 0: the repeated request is for index 0, whose answer
        // ends the read with Check10 unticked and shaded.
        rxBuffer_.clear();
        emitEvent(event::OutputReverseUnread{});
        timer(SessionTimer::ReadRequest, true);
        emitEvent(event::ReadCompleted{});
        return;
    }
    replyAccepted(kBlockCount);
    read_.decode(kBlockCount, rxBuffer_);
    // In a read-back Check10 keeps what was sent if the module holds otherwise.
    if (!state_.comparing && (!state_.verifying || state_.written.matches(kBlockCount)))
        emitEvent(event::BlockRead{kBlockCount, read_});
    progress(0);
    if (state_.verifying) {
        concludeVerification();
    } else if (state_.comparing) {
        state_.comparing = false;
        emitEvent(event::CompareCompleted{read_});
    } else {
        emitEvent(event::ReadCompleted{});
    }
}

} // namespace zuvori
