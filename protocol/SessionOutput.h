#pragma once

#include "model/Fields.h"
#include "model/ParameterValues.h"
#include "protocol/WriteRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace zuvori {

// The pacing the module needs: a read request one tick after it is armed, a write
// frame every 500 ms; and the reset window, 2 s from each notice.
inline constexpr int kReadRequestTickMs = 500;
inline constexpr int kWritePaceMs = 500;
inline constexpr int kResetWindowMs = 2000;
// How long a requested reply may take to end. The longest legal reply (a counted text
// of 255 characters) takes about 140 ms at 19200 baud.
inline constexpr int kReplyTimeoutMs = 1000;
// Requests for one block that may go unanswered before the read gives up.
inline constexpr int kMaxUnanswered = 3;
// Replies to one block that may come spoilt (short, or noise past the buffer's bound)
// before the read gives up: a module or line that never gets one right is not asked
// for ever.
inline constexpr int kMaxSpoilt = 5;
// How long the module may take to acknowledge the write's last frame.
inline constexpr int kAckTimeoutMs = 3000;
// Reply time-outs each stray answer is waited for. A module the tool reads answers a
// request at most this long after it: three requests, three reply time-outs and two
// request ticks from the first. A wait longer than that, started after the request
// went, lets every answer of such a module come before anything else is asked.
inline constexpr int kModulePatienceMs =
    kMaxUnanswered * kReplyTimeoutMs + (kMaxUnanswered - 1) * kReadRequestTickMs;
inline constexpr int kSettleWaits = 5;
static_assert(kSettleWaits * kReplyTimeoutMs > kModulePatienceMs);

// The session's timers, by what they time. The caller runs them and reports each tick.
enum class SessionTimer {
    ReadRequest,  // paces read requests: one tick after it is armed the request goes
    ResetWindow,  // free-running: each tick closes the reset window
    WritePace,    // one write frame per tick
    ReplyTimeout, // fires once: a requested reply has not ended in time
    AckTimeout,   // fires once: the write's last acknowledgement has not come
};

enum class TimerAction {
    Stop,
    Start,   // a timer already running keeps its phase
    Restart, // the interval starts afresh, running or not
};

// How a timer runs: its interval, and whether it fires once per start (a time-out) or
// until stopped.
struct TimerSetting {
    int intervalMs;
    bool once;
};

constexpr TimerSetting timerSetting(SessionTimer timer) {
    switch (timer) {
    case SessionTimer::ReadRequest:
        return {kReadRequestTickMs, false};
    case SessionTimer::ResetWindow:
        return {kResetWindowMs, false};
    case SessionTimer::WritePace:
        return {kWritePaceMs, false};
    case SessionTimer::ReplyTimeout:
        return {kReplyTimeoutMs, true};
    case SessionTimer::AckTimeout:
        return {kAckTimeoutMs, true};
    }
    return {0, true};
}

// A timer to switch; a start or restart carries how the timer is to run, so whoever
// runs it needs to know nothing of the module's pacing.
struct TimerRequest {
    SessionTimer timer;
    TimerAction action;
    int intervalMs = 0; // 0 with Stop
    bool once = false;
    friend bool operator==(const TimerRequest&, const TimerRequest&) = default;
};

// An input that changed nothing, and why: a tick of a timer whose work is over, a
// write tick with no write sending. Said rather than dropped, so that a caller (or a
// test) sees that the input meant nothing in the state the session was in.
struct IgnoredInput {
    QString input;
    QString reason;
};

// Which controls the operator may use. The program-mode fields are the parameter boxes
// a reset notice locks and the module's confirmation unlocks.
struct ControlState {
    bool fields = false;
    bool clear = false;
    bool read = false;
    bool write = false;
    bool program = false;
    bool active = false;
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

// What a read is for: the window's values, a write's read-back, or a comparison that
// shows nothing.
enum class ReadKind { Shown, ReadBack, Compare };

// Why a read stopped before its last block.
enum class ReadFailure {
    NoAnswer,   // the block's requests went unanswered
    Spoilt,     // the block's replies came spoilt too often
    PortClosed, // a request could not be sent
    LineLost,   // the port was lost, closed, or closed and reopened after a line error
};

// Why a write did not end verified.
enum class WriteFailure {
    RefusalClosed,   // a value was refused while frames went, and its box was closed
    ValueRefused,    // a block's value failed its check as its frame was due
    StoppedByActive, // "Active" came first
    NotConfirmed,    // no acknowledgement of the last frame
    LineLost,        // the line went while the frames or the read-back ran
    ReadBackFailed,  // the read-back stopped before its last block
    Differs,         // the module holds something else than was sent
};

// What happened, in the module's and the operator's terms. Whoever shows the session
// (the window, the command line) says it in its own words.
namespace event {
// A reset notice came: "Program" works for `windowMs` from now.
struct ResetNoticeSeen {
    int windowMs;
};
// The window a notice opened has closed with no confirmation since: the module, reset,
// has left any program mode it was in, and "Program" no longer works.
struct ResetWindowClosed {};
// The module confirmed program mode inside a reset window.
struct ProgramModeConfirmed {};
// The module sent bytes outside program mode and any reset window.
struct DataOutOfTurn {};
// The port now leads to another module than the one confirmed: it was neither reset
// nor confirmed.
struct OtherModule {};
// The port was closed or lost: nothing reaches the module.
struct PortClosed {};
// "Active" went out: the module returns to normal operation.
struct ActiveSent {};
// "Active" could not go: the port is closed, and the module stays where it was.
struct ActiveNotSent {};
// A read from block 1 began.
struct ReadStarted {
    ReadKind kind;
};
// A read request tick came while a write holds the read back.
struct ReadHeldForWrite {};
// The reply for `block` was taken.
struct ReplyTaken {
    int block;
};
// "Write par.": the values are being checked.
struct WriteRequested {};
// Every value passed: the frames start from block 1.
struct WriteStarted {};
// The frame for `block` went.
struct BlockSent {
    int block;
};
// "Write par." refused a value (`field`, when one is to blame): nothing was sent for
// it. `reason` says what is wrong, in the checks' own words. A write still sending
// frames goes on until the operator has read it: the caller then reports
// ModuleSession::refusalClosed().
struct ValueRefused {
    std::optional<Field> field;
    QString reason;
};
// The progress bar, 0..21.
struct Progress {
    int value;
};
// A block was read: its values are to be shown (only that block's part of `values`).
// In a write's read-back (`readBack`) the module holds the block as the write sent it;
// what the operator has typed into it since its frame left is theirs and stays shown
// (see editedAfterSending), not yet in the module.
struct BlockRead {
    int block;
    ParameterValues values;
    bool readBack = false;
};
// The last block's reply came short: Check10 unticked and shaded, as a value unread.
struct OutputReverseUnread {};
// A check emptied or rewrote a box, or "Clear" emptied it.
struct FieldText {
    Field field;
    QString text;
};
// A field's label turns red (rejected) or back.
struct FieldRejected {
    Field field;
    bool rejected;
};
// The text of the operator list is blanked; the GPRS texts it filled stay.
struct OperatorChoiceCleared {};
// All 21 blocks of a read (not a read-back) have come.
struct ReadCompleted {};
// A comparing read has all 21 blocks: what the module holds.
struct CompareCompleted {
    ParameterValues module;
};
// A read ended without all its blocks; `block` is the one it stopped at (0: none),
// `attempts` the spoilt replies when that is why.
struct ReadFailed {
    int block = 0;
    ReadFailure reason = ReadFailure::LineLost;
    int attempts = 0;
};
// Every block of the read-back equals what the write sent.
struct WriteVerified {};
// The write ended without that. `differences`: what the read-back found (Differs);
// `detail`: why the value was refused (ValueRefused); `readBack`: how the read-back
// stopped (ReadBackFailed).
struct WriteFailed {
    WriteFailure reason = WriteFailure::LineLost;
    QList<WriteDifference> differences;
    QString detail;
    ReadFailed readBack;
};
} // namespace event

using SessionEvent =
    std::variant<event::ResetNoticeSeen, event::ResetWindowClosed, event::ProgramModeConfirmed,
                 event::DataOutOfTurn, event::OtherModule, event::PortClosed, event::ActiveSent,
                 event::ActiveNotSent, event::ReadStarted, event::ReadHeldForWrite, event::ReplyTaken,
                 event::WriteRequested, event::WriteStarted, event::BlockSent, event::ValueRefused,
                 event::Progress, event::BlockRead, event::OutputReverseUnread, event::FieldText,
                 event::FieldRejected, event::OperatorChoiceCleared, event::ReadCompleted,
                 event::CompareCompleted, event::ReadFailed, event::WriteVerified, event::WriteFailed>;

// What one input asks of the caller, in order: bytes for the port, timers to switch,
// and events to show.
struct SessionOutput {
    QList<QByteArray> frames;
    QList<TimerRequest> timers;
    QList<SessionEvent> events;
    QList<IgnoredInput> ignored;
};

} // namespace zuvori
