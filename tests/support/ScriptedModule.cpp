/*
 * Plays the module on the controller side of a Pty, driven by a 1 ms timer. Each tick sends one
 * queued piece of output, then feeds what the tool wrote into a byte parser. The parser answers
 * read requests from stored and replaces stored on write frames. A frame that has not fully
 * arrived stays in pending_ until more bytes come. The fault settings are read as each frame is
 * handled.
 */
#include "support/ScriptedModule.h"

namespace zuvori::test {

ScriptedModule::ScriptedModule(Pty& pty) : pty_(pty) {
    // What a module holds when it leaves the factory, block by block.
    stored = {{1, "359"},
              {2, "359"},
              {3, "110001"},
              {4, "\x02"},
              {5, QByteArray("\xC0\x02", 2)},
              {6, QByteArray(1, '\0')},
              {7, "\x02"},
              {8, "\x02"},
              {9, "\x02"},
              {10, "\x02"},
              {11, "\x05"},
              {12, "\x05"},
              {13, "359"},
              {14, "359"},
              {15, "\x04"},
              {16, ""},
              {17, ""},
              {18, ""},
              {19, "\x02"},
              {20, "\x01"},
              {21, QByteArray(1, '\0')}};
    connect(&poller_, &QTimer::timeout, this, &ScriptedModule::poll);
    poller_.start(1);
}

bool ScriptedModule::isCounted(int block) {
    return block == 1 || block == 2 || block == 13 || block == 14 || (block >= 16 && block <= 18);
}

void ScriptedModule::sendResetNotice() {
    outbox_.append(QByteArray(1, char(0xA4)));
}

void ScriptedModule::poll() {
    if (!outbox_.isEmpty()) {
        pty_.write(outbox_.takeFirst());
        // The hang-up waits until all queued output, the last reply included, has gone out.
        if (outbox_.isEmpty() && hangUpPending_) pty_.close();
    }
    const QByteArray bytes = pty_.readAvailable();
    if (bytes.isEmpty()) return;
    received += bytes;
    pending_ += bytes;
    handle();
}

void ScriptedModule::handle() {
    while (!pending_.isEmpty()) {
        const auto first = static_cast<unsigned char>(pending_.at(0));
        if (first == 0x84) {
            pending_.remove(0, 1);
            outbox_.append(QByteArray(1, char(0xC2)));
        } else if (first == 0xFA) {
            pending_.remove(0, 1);
        } else if (first == 0xD2) {
            if (pending_.size() < 2) return;
            // The block number travels as a character: 0x35 gives block 5.
            const int block = static_cast<unsigned char>(pending_.at(1)) - 0x30;
            pending_.remove(0, 2);
            ++readRequests;
            // The request is counted but left unanswered; later requests for the block are
            // answered normally.
            if (dropOnce.erase(block)) continue;
            reply(replyFor(block));
            if (hangUpAfterReads > 0 && --hangUpAfterReads == 0) {
                hangUpPending_ = true;
                return;
            }
        } else if (first == 0xE2) {
            if (pending_.size() < 3) return;
            const int block = static_cast<unsigned char>(pending_.at(1)) - 0x30;
            qsizetype start = 2;
            qsizetype length = block == 3 ? 6 : block == 5 ? 2 : 1;
            if (isCounted(block)) {
                // A counted write carries its length in byte 2. For example, 0xE2, '1', 3, '3',
                // '5', '9' stores "359" for block 1, and all six bytes must be present before it
                // is taken.
                start = 3;
                length = static_cast<unsigned char>(pending_.at(2));
            }
            if (pending_.size() < start + length) return;
            stored[block] = pending_.mid(start, length);
            pending_.remove(0, start + length);
            ++writeFrames;
            outbox_.append("!");
        } else {
            pending_.remove(0, 1);
        }
    }
}

QByteArray ScriptedModule::replyFor(int block) {
    QByteArray body("R"); // the first character, which the tool never looks at
    // A block with no stored value answers with one zero byte.
    const QByteArray value = stored.count(block) ? stored.at(block) : QByteArray(1, '\0');
    if (isCounted(block)) body.append(char(value.size()));
    body.append(value);
    // The count byte, where there is one, still gives the full length. Block 1 holding "359"
    // normally answers R, 3, "359", "#\r"; malformed it answers R, 3, "35", "#\r".
    if (malformedOnce.erase(block)) body.chop(1);
    return body + "#\r";
}

void ScriptedModule::reply(const QByteArray& bytes) {
    // Pieces leave one per poll, so the tool sees them as separate chunks.
    const qsizetype piece = chunkSize > 0 ? chunkSize : bytes.size();
    // With chunkSize 3, a 7-byte reply goes as pieces of 3, 3 and 1 bytes.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        outbox_.append(bytes.mid(at, piece));
}

} // namespace zuvori::test
