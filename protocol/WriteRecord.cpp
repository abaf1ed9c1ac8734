#include "protocol/WriteRecord.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"

namespace zuvori {

namespace {
const QString kNoReply = QStringLiteral("no reply");
// The GPRS password is neither shown nor logged, not even in a list of differences.
const QString kHidden = QStringLiteral("(hidden)");

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// How a payload reads in the box of its field.
QString shownValue(const Block& blk, const QByteArray& payload) {
    switch (blk.shape) {
    case Shape::CountedText:
        return frames::bytesText(payload.mid(1));
    case Shape::OneByte:
        return payload.isEmpty() ? QString() : QString::number(quint8(payload.at(0)));
    case Shape::Identity:
    case Shape::TwoMasks:
        break;
    }
    return hexBytes(payload);
}

WriteDifference difference(std::optional<Field> field, const QString& name, const QString& sent,
                           const std::optional<QString>& module) {
    const bool secret = field == Field::APNps;
    return {field, name, secret ? kHidden : sent, !module ? kNoReply : secret ? kHidden : *module};
}

void compareBlock(const Block& blk, const QByteArray& sent, const std::optional<QByteArray>& readBack,
                  QList<WriteDifference>& out) {
    if (readBack == sent) return;
    const auto module = [&](int from, int length) -> std::optional<QString> {
        if (!readBack) return std::nullopt;
        return frames::bytesText(readBack->mid(from, length));
    };
    switch (blk.holder) {
    case Holder::TextBox:
        out << difference(blk.field, parameterName(*blk.field), shownValue(blk, sent),
                          readBack ? std::optional<QString>(shownValue(blk, *readBack)) : std::nullopt);
        return;
    case Holder::Identity: {
        // Station, radio format and object number travel in one block; name only the
        // parts that differ.
        const struct {
            Field field;
            int from;
            int length;
        } parts[] = {{Field::Sys, 0, 1}, {Field::RF, 1, 1}, {Field::Obj, 2, 4}};
        for (const auto& part : parts) {
            const QString sentPart = frames::bytesText(sent.mid(part.from, part.length));
            const auto modulePart = module(part.from, part.length);
            if (modulePart != sentPart)
                out << difference(part.field, parameterName(part.field), sentPart, modulePart);
        }
        return;
    }
    case Holder::Masks:
        out << difference(std::nullopt, QStringLiteral("SMS/ring flags"), hexBytes(sent),
                          readBack ? std::optional<QString>(hexBytes(*readBack)) : std::nullopt);
        return;
    case Holder::RingMode:
        out << difference(std::nullopt, QStringLiteral("Ring mode"), shownValue(blk, sent),
                          readBack ? std::optional<QString>(shownValue(blk, *readBack)) : std::nullopt);
        return;
    case Holder::OutputReverse:
        out << difference(std::nullopt, QStringLiteral("Output reverse"), shownValue(blk, sent),
                          readBack ? std::optional<QString>(shownValue(blk, *readBack)) : std::nullopt);
        return;
    }
}
} // namespace

void WriteRecord::start() {
    sent_.fill(std::nullopt);
    readBack_.fill(std::nullopt);
}

void WriteRecord::recordSent(int index, const QByteArray& payload) {
    if (index >= 1 && index <= kBlockCount) sent_[index] = payload;
}

bool WriteRecord::matches(int index) const {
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
            out << difference(std::nullopt, QStringLiteral("Block %1").arg(index), QStringLiteral("not sent"),
                              std::nullopt);
            continue;
        }
        compareBlock(block(index), *sent_[index], readBack_[index], out);
    }
    return out;
}

QByteArray readBackPayload(int index, const QByteArray& reply) {
    const Block& blk = block(index);
    switch (blk.shape) {
    case Shape::CountedText: {
        QString text = frames::bytesText(frames::countedValue(reply));
        if (blk.phoneNumber) text = frames::withoutFill(text);
        return frames::countedText(text);
    }
    case Shape::OneByte:
        return reply.mid(1, 1);
    case Shape::TwoMasks:
        return reply.mid(1, 2);
    case Shape::Identity:
        return reply.mid(1, 6);
    }
    return {};
}

} // namespace zuvori
