#pragma once

#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"
#include "protocol/LinkState.h"
#include "protocol/SessionOutput.h"

#include <QByteArray>
#include <optional>

namespace zuvori {

// The link to one module, as a state machine. Its inputs are the bytes that came, the
// ticks of its timers, the line's fate and the operator's commands; after each input
// takeOutput() gives what to do: frames to send, timers to switch and events to show.
// It calls nothing outside itself and never waits, so a window, a command-line program
// or a test can drive it alike.
class ModuleSession {
public:
    enum class Phase { Idle, ResetWindow, Program, Reading, Writing, AwaitingLastAck, Active };

    // Far above the longest legal reply ("&", c1, count, 255 characters, "#", CR), so that
    // only noise reaches it: a buffer this long without a terminator is dropped and the
    // block asked for again, instead of growing for ever.
    static constexpr qsizetype kBufferBound = 4096;

    // --- what happened on the line
    void receive(const QByteArray& bytes);
    void timerFired(SessionTimer timer);
    // The write pacing tick: `shown` is what the parameters hold now. Each block is
    // re-read and re-checked as it goes, so an edit made during the write is sent.
    // timerFired(WritePace) is the same tick without them: the write goes on with the
    // values it was started with.
    void writeTick(const ParameterValues& shown);
    void lineOpened();
    // The port was closed or lost: nothing can be sent until it opens again.
    void portLost();
    // A line error closed and reopened the port: what was queued either way is gone.
    void lineInterrupted();
    // The port opened now leads elsewhere than the one on which program mode was
    // confirmed: the module there was neither reset nor confirmed. The program-mode
    // controls lock as after a reset notice, without "Program" (no notice came).
    void otherModule();

    // --- the operator's commands
    void program();
    void active();
    void read();
    void clear();
    // Reads all 21 blocks for comparing with what is shown: paced and guarded as
    // "Read par.", but nothing of the window changes; CompareCompleted brings the values.
    void compare();
    // "Write par." with the values shown now.
    void write(const ParameterValues& shown);
    // The operator closed the box of a refused "Write par." (see event::ValueRefused).
    void refusalClosed();

    SessionOutput takeOutput();

    // What runs on the link, and where the module stands: the transfer first, then the
    // reset window, then the mode the module was last known to be in.
    Phase phase() const;
    // The block whose read request is outstanding, 1..kBlockCount; 0 when no read runs.
    qint16 readStep() const { return state_.readStep(); }
    // The block the next write tick sends, 1..kBlockCount; kLastAckStep while the module's
    // acknowledgement of the last frame is awaited; 0 when no write sends frames.
    qint16 writeStep() const { return state_.writeStep(); }
    // A reset notice came less than one ResetWindow tick ago.
    bool resetSeen() const { return state_.resetSeen(); }
    // The module has confirmed program mode, and nothing has taken it out since.
    bool programMode() const { return state_.programMode(); }
    // What the running read is for; nothing when no read runs.
    std::optional<ReadKind> readKind() const;
    // A write holds the next ReadRequest tick back: it only says the read is held.
    bool readHeldForWrite() const { return state_.readHeld(); }
    // Of the outstanding read request: the reply time-outs, and the spoilt replies.
    int unansweredRequests() const;
    int spoiltReplies() const;
    // What the running or last read has taken from the module.
    const ParameterValues& values() const { return read_; }
    const QByteArray& rxBuffer() const { return rxBuffer_; }

private:
    // Outputs
    bool send(const QByteArray& frame);
    void timer(SessionTimer timer, TimerAction action);
    void timer(SessionTimer which, bool enabled) {
        timer(which, enabled ? TimerAction::Start : TimerAction::Stop);
    }
    void ignore(const QString& input, const QString& reason);
    void progress(int value);
    template <typename Event> void emitEvent(Event event) {
        out_.events.append(SessionEvent(std::move(event)));
    }

    // A write runs from "Write par." until its read-back is compared.
    bool writeRunning() const;
    // The write's frames are going or its last acknowledgement is awaited.
    bool writeSending() const;
    // Says why a read or comparison asked for while a write runs does nothing.
    bool heldByWrite(const QString& input);

    // Receiving
    void processChunk(QByteArray chunk);
    void onResetNotice();
    void onProgramConfirmation();
    void endWrite();
    void runReadStep(int index);
    void runLastStep();
    void askAgain();
    void replyAccepted(int index, transfer::Reading& read);

    // Reading
    void startRead(ReadKind kind, WriteRecord written = {});
    void readRequestTick();
    void sendReadRequest(int index);
    void resetWindowTick();

    // Writing
    enum class Outcome { Sent, Refused, LineLost };
    Outcome sendBlock(int index, ParameterValues& shown, QString& refusal);
    bool passes(const FieldCheck& check, ParameterValues& shown);
    void refuse(std::optional<Field> field, const QString& detail);
    // Ends a write whose frames have not all gone.
    void endWritePartSent(WriteFailure reason, const QString& detail = QString());

    // Faults
    void stopRead();
    // `block` names the block the read stopped at; 0: the one whose request is out.
    void failRead(ReadFailure reason, int block = 0, int attempts = 0);
    void failWrite(WriteFailure reason, const event::ReadFailed& readBack = {});
    void replyTimedOut();
    void ackTimedOut();
    void startSettling();
    void endSettling();
    void dropStrayAnswers();
    bool holdsResetNotice(const QByteArray& chunk) const;
    bool atValuePosition(QByteArrayView body, bool terminated) const;
    void lineLost();
    void concludeVerification(const WriteRecord& written);

    LinkState state_;
    QByteArray rxBuffer_;
    ParameterValues read_;
    // The ring mode last read or written: sent again when neither option is chosen.
    quint8 lastRingMode_ = 0;
    bool lineOpen_ = false;
    SessionOutput out_;
};

} // namespace zuvori
