// What the module sends: reset notices, the program-mode confirmation, write
// acknowledgements and read replies, assembled across chunks of any size.
#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

namespace {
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
    // A reset notice counts wherever it stands in the chunk, in any state, unless it is a
    // value byte of the reply being assembled. Several in one chunk do what one does:
    // each would open the same window afresh.
    if (holdsResetNotice(chunk)) onResetNotice();

    if (state_.resetSeen()) {
        if (chunk.contains(frames::kProgramConfirmation)) {
            chunk.clear();
            onProgramConfirmation();
        }
        // Inside the reset window nothing is assembled across chunks.
        rxBuffer_.clear();
    }
    if (state_.settling() && !writeSending()) {
        // Stray answers to requests asked again, or of a read that was stopped, also
        // inside a reset window: the module's notice does not take back what it had
        // already sent. Once the last has ended, the read goes on at once.
        rxBuffer_.append(chunk);
        dropStrayAnswers();
        return;
    }
    if (!state_.resetSeen() && !state_.programMode()) {
        chunk.clear();
        rxBuffer_.clear();
        emitEvent(event::DataOutOfTurn{});
    }

    if (!state_.programMode()) return;
    rxBuffer_.append(chunk);

    // The write ended on the first acknowledgement after its last frame; a slow module's
    // later ones arrive during the read-back, in front of its first replies.
    if (state_.verifying())
        while (rxBuffer_.startsWith(frames::kWriteAck))
            rxBuffer_.remove(0, 1);

    // At most one leading "&" goes per chunk.
    if (rxBuffer_.startsWith(frames::kLeadingMark)) rxBuffer_.remove(0, 1);

    // While a write runs, the first "!" decides: at position 2 it is a value or count
    // byte, elsewhere the buffer is a write acknowledgement. Otherwise "!" is data: a
    // password may hold one.
    const bool writing = writeSending();
    // A write's frames draw no reply: a terminator while they go ends an answer still
    // due to the read the write replaced. What follows it may be an acknowledgement.
    if (writing && state_.settling()) {
        dropStrayAnswers();
        if (rxBuffer_.isEmpty()) return;
    }
    const qsizetype ack = writing ? rxBuffer_.indexOf(frames::kWriteAck) : -1;
    if (ack >= 0 && ack != 1) {
        rxBuffer_.clear();
        if (state_.awaitingLastAck()) endWrite();
        return;
    }
    // No reply begins with "!": one standing first, with no write running, is a stray
    // acknowledgement, and would spoil the reply that follows it.
    if (!writing && rxBuffer_.startsWith(frames::kWriteAck)) {
        rxBuffer_.clear();
        return;
    }

    if (!rxBuffer_.contains(frames::kReplyEnd)) {
        if (rxBuffer_.size() > kBufferBound) {
            rxBuffer_.clear();
            if (state_.reading()) askAgain();
        }
        return;
    }

    progress(state_.readStep());
    if (state_.reading()) runReadStep(state_.readStep());
    // One call completes at most one reply; whatever followed its terminator goes too.
    rxBuffer_.clear();
}

// Whether the chunk holds a reset notice: a byte 0xA4 that is not a value byte of the
// reply being assembled. The reply so far is put together once and each notice byte
// looks at its own length of it, so a flood of such bytes costs no more than its length.
bool ModuleSession::holdsResetNotice(const QByteArray& chunk) const {
    qsizetype at = chunk.indexOf(frames::kResetNotice);
    if (at < 0) return false;
    const QByteArray assembled = rxBuffer_ + chunk;
    // What stands in front of a reply: a slow module's late acknowledgements during a
    // read-back, and one "&".
    qsizetype start = 0;
    if (state_.verifying())
        while (start < assembled.size() && assembled.at(start) == frames::kWriteAck)
            ++start;
    if (start < assembled.size() && assembled.at(start) == frames::kLeadingMark) ++start;
    const qsizetype end = assembled.indexOf(frames::kReplyEnd, start);
    for (; at >= 0; at = chunk.indexOf(frames::kResetNotice, at + 1)) {
        const qsizetype length = rxBuffer_.size() + at; // what came before this byte
        const QByteArrayView body =
            length > start ? QByteArrayView(assembled).sliced(start, length - start) : QByteArrayView();
        const bool terminated = end >= 0 && end + 2 <= length;
        if (!atValuePosition(body, terminated)) return true;
    }
    return false;
}

// A module may hold 164 as a number or a mask, and its reply then carries the byte of
// the reset notice. It is a value where a value of the awaited reply stands: in program
// mode, with a read waiting for its answer, and the buffer holding that reply's start
// (`body`, without what stands in front of a reply; `terminated` when a reply has ended
// in it). Anywhere else it is the module's notice. Inside a reset window the buffer is
// emptied before the chunk is assembled, but what it holds when the byte comes is still
// the reply's start.
bool ModuleSession::atValuePosition(QByteArrayView body, bool terminated) const {
    if (!state_.programMode()) return false;
    const int index = state_.settling() ? state_.stray.block : state_.readStep();
    if (index < 1 || index > kBlockCount) return false;
    if (body.isEmpty() || body.front() == frames::kWriteAck || terminated) return false;
    const qsizetype position = body.size() + 1; // counted from 1, the body's first character
    const Shape shape = block(index).shape;
    const qsizetype count = body.size() >= 2 ? static_cast<unsigned char>(body.at(1)) : 0;
    // More has come than the reply holds: noise stood in front of it, and where its
    // values stand cannot be told. The module does not break off its own reply to
    // announce itself, so the byte is taken as one of them.
    const qsizetype length = shape == Shape::CountedText ? count + 4 : frames::fixedReplyLength(shape);
    if (position > length && body.size() >= 2) return true;
    switch (shape) {
    case Shape::OneByte:
        return position == 2;
    case Shape::TwoMasks:
        return position == 2 || position == 3;
    case Shape::Identity:
        return position >= 2 && position <= 7;
    case Shape::CountedText:
        return position == 2 || position <= count + 2;
    }
    return false;
}

void ModuleSession::onResetNotice() {
    emitEvent(event::ResetNoticeSeen{kResetWindowMs});
    // Every notice opens a full window, however the free-running timer stood.
    timer(SessionTimer::ResetWindow, TimerAction::Restart);
    state_.window = ResetWindow::Open;
    rxBuffer_.clear();
}

void ModuleSession::onProgramConfirmation() {
    state_.mode = ModuleMode::Program;
    state_.window = ResetWindow::Confirmed;
    emitEvent(event::ProgramModeConfirmed{});
}

// The write's last acknowledgement: the frames are done, the read-back starts.
void ModuleSession::endWrite() {
    WriteRecord written = std::move(std::get<transfer::AwaitingLastAck>(state_.transfer).written);
    state_.transfer = transfer::Idle{};
    timer(SessionTimer::WritePace, false);
    timer(SessionTimer::AckTimeout, false);
    progress(0);
    startRead(ReadKind::ReadBack, std::move(written));
}

void ModuleSession::askAgain() {
    rxBuffer_.clear();
    timer(SessionTimer::ReplyTimeout, false);
    transfer::Reading& reading = *state_.reading();
    reading.unanswered = 0; // a spoilt answer is an answer; spoilt ones have their own limit
    if (++reading.spoilt >= kMaxSpoilt) {
        failRead(ReadFailure::Spoilt, reading.step, kMaxSpoilt);
        return;
    }
    timer(SessionTimer::ReadRequest, true);
}

void ModuleSession::replyAccepted(int index, transfer::Reading& reading) {
    timer(SessionTimer::ReplyTimeout, false);
    // A re-ask may be pending after a time-out; the reply came after all.
    timer(SessionTimer::ReadRequest, false);
    reading.unanswered = 0;
    reading.spoilt = 0;
    if (reading.kind == ReadKind::ReadBack)
        reading.written.recordReadBack(index, readBackPayload(index, rxBuffer_));
}

// While stray answers are due, every terminator ends one of them; what follows the last
// one's is no reply either, as no request waits for one, but may be the acknowledgement
// of a write frame.
void ModuleSession::dropStrayAnswers() {
    bool answered = false;
    for (qsizetype end = rxBuffer_.indexOf(frames::kReplyEnd); end >= 0 && state_.settling();
         end = rxBuffer_.indexOf(frames::kReplyEnd)) {
        rxBuffer_.remove(0, end + 2);
        --state_.stray.count;
        answered = true;
    }
    if (!state_.settling()) {
        if (!writeSending()) rxBuffer_.clear();
        endSettling();
        return;
    }
    if (rxBuffer_.size() > kBufferBound) rxBuffer_.clear();
    // Each stray answer has its own wait.
    if (answered) startSettling();
}

void ModuleSession::runReadStep(int index) {
    transfer::Reading& reading = *state_.reading();
    // A reply, whole or spoilt, answers one of the requests for this block.
    reading.repliesDue = qMax(0, reading.repliesDue - 1);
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
    replyAccepted(index, reading);
    // A block the module holds as sent is what the module holds (shown as it holds it,
    // a rounded number, unless the operator has changed the box since its frame left).
    // One that differs keeps what was typed, so after a failed write "Write par." sends
    // the operator's values again, not the module's old ones.
    read_.decode(index, rxBuffer_);
    const bool readBack = reading.kind == ReadKind::ReadBack;
    if (reading.kind != ReadKind::Compare && (!readBack || reading.written.matches(index))) {
        if (blk.holder == Holder::RingMode) lastRingMode_ = *read_.ringMode;
        emitEvent(event::BlockRead{index, read_, readBack});
    }
    emitEvent(event::ReplyTaken{index});
    reading.step = qint16(index + 1);
    if (reading.repliesDue > 0) {
        // The block was asked for more than once: every answer still due is waited for
        // and dropped before the next block is asked for.
        state_.stray.count += reading.repliesDue;
        reading.repliesDue = 0;
        state_.stray.block = index;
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
    if (!whole && state_.reading()->kind != ReadKind::Shown) {
        askAgain();
        return;
    }
    emitEvent(event::ReplyTaken{kBlockCount});
    // Answers still due to the last block's repeated requests are dropped as they come.
    state_.forgetReadRequest();
    // The read is over: what it took and, in a read-back, what the write sent go on
    // only to end it.
    transfer::Reading ended = std::move(*state_.reading());
    state_.transfer = transfer::Idle{};
    if (state_.settling())
        startSettling();
    else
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
    replyAccepted(kBlockCount, ended);
    read_.decode(kBlockCount, rxBuffer_);
    // In a read-back Check10 keeps what was sent if the module holds otherwise.
    const bool readBack = ended.kind == ReadKind::ReadBack;
    if (ended.kind != ReadKind::Compare && (!readBack || ended.written.matches(kBlockCount)))
        emitEvent(event::BlockRead{kBlockCount, read_, readBack});
    progress(0);
    switch (ended.kind) {
    case ReadKind::ReadBack:
        concludeVerification(ended.written);
        break;
    case ReadKind::Compare:
        emitEvent(event::CompareCompleted{read_});
        break;
    case ReadKind::Shown:
        emitEvent(event::ReadCompleted{});
        break;
    }
}

} // namespace zuvori
