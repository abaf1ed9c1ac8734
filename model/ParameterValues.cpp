#include "model/ParameterValues.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"
#include "model/PayloadText.h"

namespace zuvori {

namespace {
int byteAt(const QByteArray& bytes, qsizetype position) {
    return position < bytes.size() ? static_cast<unsigned char>(bytes.at(position)) : 0;
}
} // namespace

void ParameterValues::decode(int index, const QByteArray& reply) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::TextBox:
        if (blk.shape == Shape::CountedText) {
            const QString value = payload::bytesText(payload::countedValue(reply));
            text(*blk.field) = blk.phoneNumber ? payload::withoutFill(value) : value;
        } else {
            text(*blk.field) = QString::number(byteAt(reply, 1));
        }
        return;
    case Holder::Identity:
        text(Field::Sys) = payload::bytesText(reply.mid(1, 1));
        text(Field::RF) = payload::bytesText(reply.mid(2, 1));
        text(Field::Obj) = payload::bytesText(reply.mid(3, 4));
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
        outputReverseByte = byte > 1 ? std::optional<quint8>(quint8(byte)) : std::nullopt;
        return;
    }
    }
}

void ParameterValues::assignBlock(int index, const ParameterValues& other) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::TextBox:
        text(*blk.field) = other.text(*blk.field);
        return;
    case Holder::Identity:
        for (Field field : {Field::Sys, Field::RF, Field::Obj})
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
    case Holder::TextBox: {
        const QString& value = text(*blk.field);
        if (blk.shape == Shape::CountedText) return payload::countedText(value);
        const FieldCheck* check = checkFor(*blk.field);
        return QByteArray(1, char(convertedValue(value, check ? check->width : Width::Byte).value_or(0)));
    }
    case Holder::Identity:
        return payload::textBytes(text(Field::Sys) + text(Field::RF) + text(Field::Obj));
    case Holder::Masks:
        return QByteArray().append(char(flags9)).append(char(flags8));
    case Holder::RingMode:
        return QByteArray(1, char(ringMode.value_or(0)));
    case Holder::OutputReverse:
        return QByteArray(1, char(outputReverseByte.value_or(outputReverse ? 1 : 0)));
    }
    return {};
}

} // namespace zuvori
