#include "protocol/LineAnnotation.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"

#include <QStringList>

namespace zuvori {

namespace {
// The block that carries the GPRS password: its characters are never shown.
int passwordBlock() {
    return parameter(Field::APNps).block;
}

int byteAt(const QByteArray& bytes, qsizetype at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes.at(at)) : -1;
}

// Shows `bytes`, hiding those from `hideFrom` (inclusive) to `hideTo` (exclusive).
AnnotatedLine shown(const QByteArray& bytes, qsizetype hideFrom = -1, qsizetype hideTo = -1) {
    QStringList hex;
    QString printable;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool hidden = i >= hideFrom && i < hideTo;
        const int c = byteAt(bytes, i);
        hex << (hidden ? QStringLiteral("**")
                       : QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper());
        printable += hidden                    ? QLatin1Char('*')
                     : (c >= 0x20 && c < 0x7F) ? QLatin1Char(char(c))
                                               : QLatin1Char('.');
    }
    return {hex.join(QLatin1Char(' ')), printable, QString()};
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// What a whole reply (leading "&" gone, c1 first) holds for its block.
QString replyValue(int block, const QByteArray& reply) {
    if (block < 1 || block > kBlockCount) return {};
    const Block& blk = zuvori::block(block);
    switch (blk.shape) {
    case Shape::TwoMasks:
        return QStringLiteral("masks %1").arg(hexBytes(reply.mid(1, 2)));
    case Shape::Identity:
        return QStringLiteral("station %1, format %2, object %3")
            .arg(frames::bytesText(reply.mid(1, 1)), frames::bytesText(reply.mid(2, 1)),
                 frames::bytesText(reply.mid(3, 4)));
    case Shape::OneByte:
        return QStringLiteral("value %1").arg(byteAt(reply, 1));
    case Shape::CountedText:
        if (block == passwordBlock()) return QStringLiteral("%1 characters").arg(byteAt(reply, 1));
        return QStringLiteral("\"%1\"").arg(frames::bytesText(frames::countedValue(reply)));
    }
    return {};
}
} // namespace

AnnotatedLine LineAnnotator::sent(const QByteArray& frame) {
    const int first = byteAt(frame, 0);
    const int block = byteAt(frame, 1) - 0x30;
    if (first == quint8(frames::kWriteFrame) && block == passwordBlock()) {
        AnnotatedLine line = shown(frame, 3, frame.size());
        line.meaning = QStringLiteral("write frame, block %1").arg(block);
        return line;
    }
    AnnotatedLine line = shown(frame);
    if (first == quint8(frames::kProgramRequest)) {
        line.meaning = QStringLiteral("program request");
    } else if (first == quint8(frames::kActiveCommand)) {
        line.meaning = QStringLiteral("active command");
    } else if (first == quint8(frames::kReadRequest)) {
        requested_ = block;
        reply_.clear();
        line.meaning = block == 0 ? QStringLiteral("read request, index 0")
                                  : QStringLiteral("read request, block %1").arg(block);
    } else if (first == quint8(frames::kWriteFrame)) {
        line.meaning = QStringLiteral("write frame, block %1").arg(block);
    } else {
        line.meaning = QStringLiteral("frame");
    }
    return line;
}

AnnotatedLine LineAnnotator::received(const QByteArray& chunk) {
    if (chunk.contains(frames::kResetNotice)) {
        // A reset ends whatever was awaited.
        requested_ = 0;
        reply_.clear();
        AnnotatedLine line = shown(chunk);
        line.meaning = QStringLiteral("reset notice");
        return line;
    }
    if (chunk == QByteArray(1, frames::kProgramConfirmation)) {
        AnnotatedLine line = shown(chunk);
        line.meaning = QStringLiteral("program-mode confirmation");
        return line;
    }
    if (requested_ == 0) {
        AnnotatedLine line = shown(chunk);
        line.meaning = chunk.count(frames::kWriteAck) == chunk.size() ? QStringLiteral("acknowledgement")
                                                                      : QStringLiteral("bytes");
        return line;
    }
    // A reply, whole or in parts: the password's characters (after the count, before
    // the terminator) are hidden in whichever chunk brings them.
    const qsizetype start = reply_.size();
    reply_.append(chunk);
    const qsizetype mark = reply_.startsWith(frames::kLeadingMark) ? 1 : 0;
    const QByteArray body = reply_.mid(mark);
    qsizetype hideFrom = -1, hideTo = -1;
    if (requested_ == passwordBlock() && body.size() > 1) {
        hideFrom = mark + 2 - start;
        hideTo = mark + 2 + byteAt(body, 1) - start;
    }
    AnnotatedLine line = shown(chunk, hideFrom, hideTo);
    if (body.contains(frames::kReplyEnd)) {
        const QString value = replyValue(requested_, body);
        line.meaning =
            QStringLiteral("reply, block %1").arg(requested_) + (value.isEmpty() ? QString() : ": " + value);
        requested_ = 0;
        reply_.clear();
    } else {
        line.meaning = QStringLiteral("part of the reply, block %1").arg(requested_);
    }
    return line;
}

} // namespace zuvori
