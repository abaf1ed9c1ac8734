#pragma once

#include "protocol/LinkState.h"
#include "protocol/TerminalView.h"

#include <QByteArray>
#include <QList>

namespace zuvori {

// Consumes everything the module sends: reset notices, the program-mode confirmation,
// write acknowledgements and read replies, assembled across chunks of any size.
class ReceiveEngine {
public:
    // Far above the longest legal reply ("&", c1, count, 255 characters, "#", CR), so that
    // only noise reaches it: a buffer this long without a terminator is dropped and the
    // block asked for again, instead of growing for ever.
    static constexpr qsizetype kBufferBound = 4096;

    ReceiveEngine(LinkState& state, TerminalView& view) : state_(state), view_(view) {}

    // One receive event's bytes, exactly as read from the port.
    void ProcessInput(const QByteArray& chunk);

    const QByteArray& rxBuffer() const { return rxBuffer_; }

private:
    void processChunk(QByteArray chunk);
    void onResetNotice();
    void onProgramConfirmation();
    void endWrite();
    void runReadStep(int index);
    void runLastStep();
    void decode(int index);
    void askAgain();
    void showOutputReverse();
    void replyAccepted(int index);

    LinkState& state_;
    TerminalView& view_;
    QByteArray rxBuffer_;
    // A chunk that arrives while one is being handled (a modal box runs the event loop)
    // waits here and is handled next, in order.
    bool busy_ = false;
    QList<QByteArray> pending_;
};

} // namespace zuvori
