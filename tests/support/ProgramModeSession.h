#pragma once

#include "model/ParameterCatalogue.h"
#include "support/SessionProbe.h"

#include <QByteArray>
#include <functional>

namespace zuvori::test {

// The module's reply to a read request, carrying `value` (its count byte included).
inline QByteArray reply(const QByteArray& value) {
    return "R" + value + "#\r";
}

// A window in program mode with the whole link machinery, driven as the timers and the
// module would drive it.
struct ProgramModeSession : SessionProbe {
    ProgramModeSession() { enterProgramMode(); }

    // The module's last acknowledgement, then its replies to the read-back; `alter`
    // may change what the module holds for a block.
    void readBack(const std::function<QByteArray(int, QByteArray)>& alter = {}) {
        receive("!");
        answerReadBack(alter);
    }
    void answerReadBack(const std::function<QByteArray(int, QByteArray)>& alter = {}) {
        tick(SessionTimer::ReadRequest); // the read request tick asks for block 1
        for (int index = 1; index <= kBlockCount; ++index) {
            const QByteArray held = alter ? alter(index, payloadSent(index)) : payloadSent(index);
            receive(reply(held));
        }
    }
    void startRead() {
        read();
        tick(SessionTimer::ReadRequest);
    }
};

} // namespace zuvori::test
