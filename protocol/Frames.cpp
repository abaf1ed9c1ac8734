/*
 * Builds the frames the tool sends: a command byte, then the block's index character for a read or
 * write, then any payload. For example, readRequest(3) gives 0xD2 followed by '3'. It also gives
 * the full reply length of each fixed-shape block.
 */
#include "protocol/Frames.h"

namespace zuvori::frames {

char indexChar(int index) {
    // Index 3 becomes '3'; past 9 the character runs beyond the digits, so 10 becomes ':'.
    return char(0x30 + index);
}

QByteArray programRequest() {
    return QByteArray(1, kProgramRequest);
}
QByteArray activeCommand() {
    return QByteArray(1, kActiveCommand);
}

QByteArray readRequest(int index) {
    QByteArray frame;
    frame.append(kReadRequest).append(indexChar(index));
    return frame;
}

QByteArray writeFrame(int index, const QByteArray& payload) {
    QByteArray frame;
    frame.append(kWriteFrame).append(indexChar(index)).append(payload);
    return frame;
}

int fixedReplyLength(Shape shape) {
    switch (shape) {
    case Shape::OneByte:
        return 4;
    case Shape::TwoMasks:
        return 5;
    case Shape::Identity:
        return 9;
    case Shape::CountedText:
        // A counted text has no fixed length, so its shape returns -1.
        break;
    }
    return -1;
}

} // namespace zuvori::frames
