/*
 * Turns two configurations into a list of named differences, block by block. parameterDifferences
 * encodes both sides into each block's write payload, the first side after asWritten, and hands
 * each pair to blockDifferences, which runs one BlockComparison. The comparison picks a path by
 * the block's holder. Text fields are compared part by part at their byte places, the flag masks
 * bit by bit, and the one-byte choices by the names their controls give them. Anything those leave
 * unexplained falls back to a hex dump of the whole block. BlockComparison holds references to its
 * block and both payloads, so it lives only for its one run() call.
 */
#include "model/ParameterDifferences.h"

#include "model/FieldCheck.h"
#include "model/FlagCatalogue.h"
#include "model/ParameterCatalogue.h"
#include "model/PayloadText.h"

namespace zuvori {

namespace {
// kHidden replaces both values of a secret parameter; kNoReply stands for a missing second payload
// and wins over hiding, since a missing reply reveals nothing.
const QString kHidden = QStringLiteral("(hidden)");
const QString kNoReply = QStringLiteral("no reply");

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Only a payload of exactly one byte has a byte value; an empty or longer payload gives none.
std::optional<int> onlyByte(const QByteArray& payload) {
    if (payload.size() != 1) return std::nullopt;
    return quint8(payload.at(0));
}

// The name a control gives a one-byte choice (the output reverse, the ring mode), or
// none when no control can show the byte.
std::optional<QString> choiceName(Holder holder, const QByteArray& payload) {
    const auto byte = onlyByte(payload);
    // Only 0 and 1 have names; a payload of 02, or of two bytes, gets none, so choiceText shows
    // its raw bytes instead.
    if (!byte || *byte > 1) return std::nullopt;
    if (holder == Holder::RingMode)
        return *byte == 1 ? QStringLiteral("RING-ALARM") : QStringLiteral("RING-RESTORE");
    return *byte == 1 ? QStringLiteral("on") : QStringLiteral("off");
}

// Reached only from choice(), that is, for RingMode and OutputReverse blocks, whose blockSetting
// row is present.
QString choiceName(int index) {
    return QString::fromLatin1(blockSetting(index)->name);
}

// A payload no control can show ("byte 02"); one that a control shows, with its bytes
// when the other side needs them to be told apart.
QString choiceText(Holder holder, const QByteArray& payload, bool withBytes) {
    const auto name = choiceName(holder, payload);
    // An empty payload reads "no byte"; otherwise the bytes in upper-case hex, space-separated.
    const QString bytes =
        payload.isEmpty() ? QStringLiteral("no byte") : QStringLiteral("byte ") + hexBytes(payload);
    if (!name) return bytes;
    // With output reverse at 01 against 02: "on (byte 01)" versus "byte 02"; without withBytes, 01
    // alone reads "on".
    return withBytes ? QStringLiteral("%1 (%2)").arg(*name, bytes) : *name;
}

// Compares one block's intended payload with its read-back and collects one ParameterDifference
// per parameter that differs, in the block's terms.
class BlockComparison {
public:
    BlockComparison(int index, const QByteArray& first, const std::optional<QByteArray>& second)
        : blk_(block(index)), first_(first), second_(second) {}

    QList<ParameterDifference> run() {
        // Equal bytes give no difference at all; a missing second never equals the first, so "no
        // reply" always reaches the comparison.
        if (second_ == first_) return {};
        switch (blk_.holder) {
        case Holder::Fields:
            // A block with a single text field is compared as that text box: a counted text or a
            // single byte.
            if (blk_.field) {
                textBox(*blk_.field);
                break;
            }
            // Fields side by side: each is compared over its own byte range; with no reply each
            // part is reported as "no reply".
            for (Field field : fieldsOfBlock(blk_.index)) {
                const BytePlace place = parameter(field).place;
                text(field, first_.mid(place.from, place.length), secondPart(place.from, place.length));
            }
            // Bytes beyond the parts: the whole block under its last part's name.
            if (out_.isEmpty())
                whole(parameterName(fieldsOfBlock(blk_.index).back()), fieldsOfBlock(blk_.index).back());
            break;
        case Holder::Masks:
            flags();
            break;
        case Holder::RingMode:
        case Holder::OutputReverse:
            choice();
            break;
        }
        // Catch-all when the holder's own comparison added nothing: for example a mask block whose
        // reply is missing or not two bytes is reported in hex as "Block 20".
        if (out_.isEmpty()) whole(QStringLiteral("Block %1").arg(blk_.index), blk_.field);
        return out_;
    }

private:
    std::optional<QByteArray> secondPart(int from, int length) const {
        // mid clamps to the reply's end, so a short reply yields a shorter or empty part rather
        // than failing.
        if (!second_) return std::nullopt;
        return second_->mid(from, length);
    }

    void add(const QString& name, const QString& first, const std::optional<QString>& second,
             std::optional<Field> field, bool secret = false) {
        out_ << ParameterDifference{name, secret ? kHidden : first,
                                    !second  ? kNoReply
                                    : secret ? kHidden
                                             : *second,
                                    blk_.index, field};
    }

    void text(Field field, const QByteArray& first, const std::optional<QByteArray>& second) {
        // Equal only when a reply exists and these bytes match it.
        if (first == second) return;
        const auto shown = [](const QByteArray& bytes) { return payload::bytesText(bytes); };
        add(parameterName(field), shown(first),
            second ? std::optional<QString>(shown(*second)) : std::nullopt, field, parameter(field).secret);
    }

    void textBox(Field field) {
        // Compare the characters after the length byte. When they match yet the block's bytes
        // differ, as with 03 61 62 63 against 04 61 62 63, only the count byte differs, so the
        // whole block is shown in hex.
        if (blk_.shape == Shape::CountedText) {
            // The length byte, then the characters.
            const QString a = payload::bytesText(first_.mid(1));
            const std::optional<QString> b =
                second_ ? std::optional<QString>(payload::bytesText(second_->mid(1))) : std::nullopt;
            if (a != b) {
                add(parameterName(field), a, b, field, parameter(field).secret);
                return;
            }
            whole(parameterName(field), field);
            return;
        }
        // A one-byte value is shown in decimal, 0x19 as "25"; any other length appears as "bytes"
        // plus hex. This branch always adds, because run() has already found the bytes unequal.
        const auto number = [](const QByteArray& payload) {
            const auto byte = onlyByte(payload);
            return byte ? QString::number(*byte) : QStringLiteral("bytes ") + hexBytes(payload);
        };
        add(parameterName(field), number(first_),
            second_ ? std::optional<QString>(number(*second_)) : std::nullopt, field,
            parameter(field).secret);
    }

    void flags() {
        // Without two bytes on each side the flags cannot be paired, so nothing is added and run()
        // falls back to the whole block.
        if (!second_ || first_.size() != 2 || second_->size() != 2) return;
        // Byte 0 holds Check9 and byte 1 Check8, the order encode writes them in. First 0x05
        // against 0x04 differs only in bit 0, giving one entry, "on" versus "off".
        for (int byte = 0; byte < 2; ++byte) {
            const quint8 a = quint8(first_.at(byte));
            const quint8 b = quint8(second_->at(byte));
            for (int bit = 0; bit < 8; ++bit) {
                const bool on = a & (1 << bit);
                if (on != bool(b & (1 << bit)))
                    add(QString::fromLatin1(flagAt(byte == 0 ? 9 : 8, bit).name),
                        on ? QStringLiteral("on") : QStringLiteral("off"),
                        on ? QStringLiteral("off") : QStringLiteral("on"), std::nullopt);
            }
        }
    }

    void choice() {
        // No reply: the intended value is shown by name alone, and the other side reads "no
        // reply".
        if (!second_) {
            add(choiceName(blk_.index), choiceText(blk_.holder, first_, false), std::nullopt, std::nullopt);
            return;
        }
        // Both bytes as soon as one of them is none the control can show.
        const bool withBytes = !choiceName(blk_.holder, first_) || !choiceName(blk_.holder, *second_);
        add(choiceName(blk_.index), choiceText(blk_.holder, first_, withBytes),
            choiceText(blk_.holder, *second_, withBytes), std::nullopt);
    }

    // The whole block in bytes, where its parts cannot say what differs.
    void whole(const QString& name, std::optional<Field> field) {
        // Secrecy follows the field: the "Block k" fallback passes the block's single field, so a
        // secret block stays hidden even in hex.
        const bool secret = field && parameter(*field).secret;
        add(name, hexBytes(first_), second_ ? std::optional<QString>(hexBytes(*second_)) : std::nullopt,
            field, secret);
    }

    // These three members are references to the caller's arguments; blockDifferences builds and
    // runs the object in one expression, so the references never outlive them.
    const Block& blk_;
    const QByteArray& first_;
    const std::optional<QByteArray>& second_;
    QList<ParameterDifference> out_;
};
} // namespace

QList<ParameterDifference> blockDifferences(int index, const QByteArray& first,
                                            const std::optional<QByteArray>& second) {
    return BlockComparison(index, first, second).run();
}

QList<ParameterDifference> parameterDifferences(const ParameterValues& first, const ParameterValues& second) {
    // The intended values take the form a write sends, so a formatting change that a write would
    // undo, such as the object number's leading zeros, is not reported; the second side is encoded
    // as it stands.
    const ParameterValues written = asWritten(first);
    QList<ParameterDifference> out;
    // Blocks go from 1 to kBlockCount, and each block's differences are appended in that order.
    for (int index = 1; index <= kBlockCount; ++index)
        out << blockDifferences(index, written.encode(index), second.encode(index));
    return out;
}

} // namespace zuvori
