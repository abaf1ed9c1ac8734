#include "protocol/ReceiveEngine.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ModeCommands.h"
#include "protocol/ProgramControls.h"
#include "protocol/TransferFaults.h"

namespace zuvori {

namespace {
const QString kProgramModeCaption = QStringLiteral(" Program mode ");

int byteAt(const QByteArray& bytes, qsizetype position) {
    return static_cast<unsigned char>(bytes.at(position));
}

} // namespace

void ReceiveEngine::ProcessInput(const QByteArray& chunk) {
    if (busy_) {
        pending_.append(chunk);
        return;
    }
    busy_ = true;
    processChunk(chunk);
    while (!pending_.isEmpty())
        processChunk(pending_.takeFirst());
    busy_ = false;
}

void ReceiveEngine::processChunk(QByteArray chunk) {
    if (state_.discardReceived) {
        rxBuffer_.clear();
        state_.discardReceived = false;
    }
    // A reset notice counts wherever it stands in the chunk, in any state.
    for (qsizetype at = chunk.indexOf(frames::kResetNotice); at >= 0;
         at = chunk.indexOf(frames::kResetNotice, at + 1))
        onResetNotice();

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
            endSettling(state_, view_);
        } else if (rxBuffer_.size() > kBufferBound) {
            rxBuffer_.clear();
        }
        return;
    } else if (!state_.programMode) {
        view_.setButtonEnabled(Button::Program, false);
        chunk.clear();
        rxBuffer_.clear();
        view_.setStatus(QStringLiteral(" Device ERROR !"));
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

    view_.setProgress(qBound(0, int(state_.readStep), kBlockCount));
    if (state_.readStep >= 1 && state_.readStep <= kBlockCount) runReadStep(state_.readStep);
    // One call completes at most one reply; whatever followed its terminator goes too.
    rxBuffer_.clear();
}

void ReceiveEngine::onResetNotice() {
    view_.setStatus(QStringLiteral(" RESET "));
    // Every notice opens a full window, however the free-running timer stood.
    view_.restartTimer(ModuleTimer::Timer2);
    state_.resetSeen = true;
    state_.confirmedInWindow = false;
    setProgramControlsLocked(state_, view_, true);
    rxBuffer_.clear();
}

void ReceiveEngine::onProgramConfirmation() {
    view_.setStatus(kProgramModeCaption);
    state_.programMode = true;
    state_.confirmedInWindow = true;
    setProgramControlsLocked(state_, view_, false);
}

void ReceiveEngine::endWrite() {
    state_.writeStep = 0;
    view_.setTimerEnabled(ModuleTimer::Timer3, false);
    view_.setTimerEnabled(ModuleTimer::AckTimeout, false);
    view_.setProgress(0);
    readBackCommand(state_, view_);
}

void ReceiveEngine::askAgain() {
    rxBuffer_.clear();
    view_.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    state_.unanswered = 0; // a spoilt answer is an answer; spoilt ones have their own limit
    if (++state_.spoilt >= kMaxSpoilt) {
        failRead(
            state_, view_,
            QStringLiteral("The module's replies to block %1 came spoilt %2 times in a row.\n\nCheck the "
                           "cable and its connectors, then try again.")
                .arg(state_.readStep)
                .arg(kMaxSpoilt));
        return;
    }
    view_.setTimerEnabled(ModuleTimer::Timer1, true);
}

void ReceiveEngine::replyAccepted(int index) {
    view_.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    // A re-ask may be pending after a time-out; the reply came after all.
    view_.setTimerEnabled(ModuleTimer::Timer1, false);
    state_.unanswered = 0;
    state_.spoilt = 0;
    if (state_.verifying) state_.written.recordReadBack(index, readBackPayload(index, rxBuffer_));
}

void ReceiveEngine::runReadStep(int index) {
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
    if (!state_.verifying || state_.written.matches(index)) decode(index);
    view_.setStatus(kProgramModeCaption);
    state_.readStep = qint16(index + 1);
    if (state_.repliesDue > 0) {
        state_.repliesDue = 0;
        startSettling(state_, view_);
        return;
    }
    sendReadRequest(state_, view_, index + 1);
}

void ReceiveEngine::decode(int index) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::TextBox:
        if (blk.shape == Shape::CountedText) {
            const QString text = frames::bytesText(frames::countedValue(rxBuffer_));
            view_.setText(*blk.field, blk.phoneNumber ? frames::withoutFill(text) : text);
        } else {
            view_.setText(*blk.field, QString::number(byteAt(rxBuffer_, 1)));
        }
        break;
    case Holder::Identity:
        view_.setText(Field::Sys, frames::bytesText(rxBuffer_.mid(1, 1)));
        view_.setText(Field::RF, frames::bytesText(rxBuffer_.mid(2, 1)));
        view_.setText(Field::Obj, frames::bytesText(rxBuffer_.mid(3, 4)));
        break;
    case Holder::Masks: {
        const int first = byteAt(rxBuffer_, 1);
        const int second = byteAt(rxBuffer_, 2);
        for (int bit = 0; bit < 8; ++bit)
            view_.setChecked(CheckArray::Check9, bit, first & (1 << bit));
        for (int bit = 0; bit < 8; ++bit)
            view_.setChecked(CheckArray::Check8, bit, second & (1 << bit));
        break;
    }
    case Holder::RingMode: {
        const int value = byteAt(rxBuffer_, 1);
        state_.ringModeValue = qint16(value);
        if (value == 1) view_.selectRingOption(0);
        if (value == 0) view_.selectRingOption(1);
        break;
    }
    case Holder::OutputReverse:
        break; // the last step has its own order
    }
}

void ReceiveEngine::runLastStep() {
    const bool whole = rxBuffer_.size() == frames::fixedReplyLength(Shape::OneByte);
    // A write's read-back asks again for a short last reply, as for every other block:
    // a reply spoilt on the line must not fail a write the module took.
    if (!whole && state_.verifying) {
        askAgain();
        return;
    }
    view_.setStatus(kProgramModeCaption);
    state_.readStep = 0;
    view_.setTimerEnabled(ModuleTimer::ReplyTimeout, false);
    if (!whole) {
        // readStep is already 0: the repeated request is for index 0, whose answer
        // ends the read with Check10 unticked and shaded.
        rxBuffer_.clear();
        view_.setOutputReverseChecked(false);
        view_.setOutputReverseShaded(true);
        view_.setTimerEnabled(ModuleTimer::Timer1, true);
        return;
    }
    replyAccepted(kBlockCount);
    // In a read-back Check10 keeps what was sent if the module holds otherwise.
    if (!state_.verifying || state_.written.matches(kBlockCount)) showOutputReverse();
    view_.setProgress(0);
    if (state_.verifying) concludeVerification(state_, view_);
}

void ReceiveEngine::showOutputReverse() {
    view_.setOutputReverseShaded(false);
    const int value = byteAt(rxBuffer_, 1);
    state_.outputReverseValue = qint16(value);
    view_.setOutputReverseChecked(value == 1);
}

} // namespace zuvori
