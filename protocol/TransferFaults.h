#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

namespace zuvori {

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

// A read or write that cannot go on ends here, with the timers that drive it stopped,
// the bar empty and a caption saying so; nothing is left running on a broken link.

// Ends a read without a word: "Active" or a new write replaced it.
void stopRead(LinkState& state, TerminalView& view);

// Ends a read with " Read ERROR !"; a write's read-back ends the write instead.
void failRead(LinkState& state, TerminalView& view, const QString& why = QString());

// Ends a write (or its read-back) with " Write ERROR !" and a box saying why.
void failWrite(LinkState& state, TerminalView& view, const QString& why);

// Reply time-outs a stray answer is waited for before the read goes on without it.
inline constexpr int kSettleWaits = 2;
// ReplyTimeout: the outstanding request is asked again, or the read gives up.
void replyTimedOut(LinkState& state, TerminalView& view);

// AckTimeout: the module never confirmed the write's last frame.
void ackTimedOut(LinkState& state, TerminalView& view);

// An answer is due that no request of the running read waits for: the next request
// waits for it (dropping it) or for kSettleWaits reply time-outs.
void startSettling(LinkState& state, TerminalView& view);
// The stray answer that was waited out has come, or had its time: the read, if one
// runs, goes on with its request.
void endSettling(LinkState& state, TerminalView& view);
// The port was lost, closed, or closed and reopened after a line error: frames still
// queued are gone, so whatever ran over the line is broken.
void lineLost(LinkState& state, TerminalView& view);

// The read-back of a write has ended: compares it with what was sent.
void concludeVerification(LinkState& state, TerminalView& view);

} // namespace zuvori
