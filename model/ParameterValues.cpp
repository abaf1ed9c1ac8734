/*
 * Moves one block of a ParameterValues to and from bytes. decode reads a whole reply, where the
 * payload starts at index 1 after the "&". encode builds the write payload, and assignBlock copies
 * one block from another value set. All three pick a path by the block's holder, and for text
 * blocks walk fieldsOfBlock in payload order. Because of that order, encode concatenates the field
 * parts in the layout decode's byte places read back.
 */
#include "model/ParameterValues.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"
#include "model/PayloadText.h"

namespace zuvori {

namespace {
int byteAt(const QByteArray& bytes, qsizetype position) {
    // A byte past the end reads as 0, so a short reply decodes to zeros rather than failing.
    return position < bytes.size() ? static_cast<unsigned char>(bytes.at(position)) : 0;
}

// A field's value from a whole reply (leading "&" gone: the block's payload starts at 1).
QString fieldFromReply(const Block& blk, Field field, const QByteArray& reply) {
    const Parameter& p = parameter(field);
    // A side-by-side field at byte place 0 is read from reply index 1, just after the "&".
    if (p.place.length > 0) return payload::bytesText(reply.mid(1 + p.place.from, p.place.length));
    if (blk.shape == Shape::CountedText) {
        const QString value = payload::bytesText(payload::countedValue(reply));
        return blk.phoneNumber ? payload::withoutFill(value) : value;
    }
    // A one-byte value becomes its decimal text, so byte 0x19 gives "25".
    return QString::number(byteAt(reply, 1));
}

// A field's share of its block's write payload.
QByteArray fieldPayload(const Block& blk, Field field, const QString& value) {
    if (parameter(field).place.length > 0) return payload::textBytes(value);
    if (blk.shape == Shape::CountedText) return payload::countedText(value);
    const FieldCheck* check = checkFor(field);
    // The value is converted at its check's width, or at Byte when it has none; a text that does
    // not convert goes as 0, and the char cast keeps its low eight bits.
    return QByteArray(1, char(convertedValue(value, check ? check->width : Width::Byte).value_or(0)));
}
} // namespace

void ParameterValues::decode(int index, const QByteArray& reply) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::Fields:
        for (Field field : fieldsOfBlock(index))
            text(field) = fieldFromReply(blk, field, reply);
        return;
    case Holder::Masks:
        flags9 = quint8(byteAt(reply, 1));
        flags8 = quint8(byteAt(reply, 2));
        return;
    case Holder::RingMode:
        ringMode = quint8(byteAt(reply, 1));
        return;
    case Holder::OutputReverse: {
        const int byte = byteAt(reply, 1);
        outputReverse = byte == 1;
        // Byte 1 ticks the box and 0 leaves it clear. A byte above 1 also leaves it clear but is
        // kept, so 2 decodes to unticked and encode writes it back as 2.
        outputReverseByte = byte > 1 ? std::optional<quint8>(quint8(byte)) : std::nullopt;
        return;
    }
    }
}

void ParameterValues::assignBlock(int index, const ParameterValues& other) {
    switch (block(index).holder) {
    case Holder::Fields:
        for (Field field : fieldsOfBlock(index))
            text(field) = other.text(field);
        return;
    case Holder::Masks:
        flags9 = other.flags9;
        flags8 = other.flags8;
        return;
    case Holder::RingMode:
        ringMode = other.ringMode;
        return;
    case Holder::OutputReverse:
        outputReverse = other.outputReverse;
        outputReverseByte = other.outputReverseByte;
        return;
    }
}

QByteArray ParameterValues::encode(int index) const {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::Fields: {
        QByteArray bytes;
        for (Field field : fieldsOfBlock(index))
            bytes += fieldPayload(blk, field, text(field));
        return bytes;
    }
    case Holder::Masks:
        return QByteArray().append(char(flags9)).append(char(flags8));
    case Holder::RingMode:
        // When no ring option is chosen, the block is sent as 0.
        return QByteArray(1, char(ringMode.value_or(0)));
    case Holder::OutputReverse:
        return QByteArray(1, char(outputReverseByte.value_or(outputReverse ? 1 : 0)));
    }
    return {};
}

} // namespace zuvori
