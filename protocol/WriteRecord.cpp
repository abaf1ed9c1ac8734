/*
 * Keeps, for each block index from 1 to kBlockCount, the payload a write sent and the payload its
 * read-back produced, and compares the two. start clears both before a write, recordSent and
 * recordReadBack fill slots while ignoring indices outside the range, and matches and differences
 * do the comparing. readBackPayload rebuilds a reply in write-payload form, so both sides compare
 * byte for byte.
 */
#include "protocol/WriteRecord.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"

namespace zuvori {

void WriteRecord::start() {
    // Both arrays hold kBlockCount + 1 slots with slot 0 unused, so a block number indexes them
    // directly.
    sent_.fill(std::nullopt);
    readBack_.fill(std::nullopt);
}

void WriteRecord::recordSent(int index, const QByteArray& payload) {
    if (index >= 1 && index <= kBlockCount) sent_[index] = payload;
}

bool WriteRecord::matches(int index) const {
    // The sent_ check keeps a block that was neither sent nor read back from matching, since two
    // empty optionals compare equal.
    return index >= 1 && index <= kBlockCount && sent_[index] && readBack_[index] == sent_[index];
}

void WriteRecord::recordReadBack(int index, const QByteArray& payload) {
    if (index >= 1 && index <= kBlockCount) readBack_[index] = payload;
}

QList<WriteDifference> WriteRecord::differences() const {
    QList<WriteDifference> out;
    for (int index = 1; index <= kBlockCount; ++index) {
        // A block never sent is a write that did not finish; callers only compare after
        // the last acknowledgement, so every block has gone.
        if (!sent_[index]) {
            out << WriteDifference{QStringLiteral("Block %1").arg(index), QStringLiteral("not sent"),
                                   QStringLiteral("no reply"), index, std::nullopt};
            continue;
        }
        // The read-back goes over as it stands, empty when no reply came for the block.
        out << blockDifferences(index, *sent_[index], readBack_[index]);
    }
    return out;
}

QByteArray readBackPayload(int index, const QByteArray& reply) {
    const Block& blk = block(index);
    switch (blk.shape) {
    case Shape::CountedText: {
        // The counted value is decoded to text, phone numbers lose their fill, and the text is
        // re-encoded by the same countedText the write used.
        QString text = frames::bytesText(frames::countedValue(reply));
        if (blk.phoneNumber) text = frames::withoutFill(text);
        return frames::countedText(text);
    }
    case Shape::OneByte:
        // The reply's first byte is skipped; one value byte follows, two mask bytes, or six
        // identity bytes.
        return reply.mid(1, 1);
    case Shape::TwoMasks:
        return reply.mid(1, 2);
    case Shape::Identity:
        return reply.mid(1, 6);
    }
    // A shape not handled above gives an empty payload.
    return {};
}

} // namespace zuvori
