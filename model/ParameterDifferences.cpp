#include "model/ParameterDifferences.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

namespace zuvori {

namespace {
const QString kHidden = QStringLiteral("(hidden)");

// The flags by the names of their tick boxes: Check9 bits 0..7, then Check8 bits 0..7.
const char* const kFlagNames[2][8] = {
    {"GSM-2 for Ring", "SMS-AL", "SMS-BAT", "SMS-AC", "GSM-1 for SMS", "GSM-2 for SMS", "SMS-OUTPUT",
     "SMS-START"},
    {"SMS-OC", "GPRS/SMS mode", "RING mode (Voice/CSD)", "GSM-3 for Ring", "GSM-4 for Ring", "GSM-3 for SMS",
     "GSM-4 for SMS", "GSM-1 for Ring"},
};

bool sameText(Field field, const QString& a, const QString& b) {
    if (a == b) return true;
    const FieldCheck* check = checkFor(field);
    if (!check) return false;
    if (check->width == Width::None) return a.trimmed() == b.trimmed();
    const auto x = convertedValue(a, check->width);
    const auto y = convertedValue(b, check->width);
    return x && y && *x == *y;
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString ringModeText(const std::optional<quint8>& mode) {
    if (!mode) return QStringLiteral("none chosen");
    if (*mode == 1) return QStringLiteral("RING-ALARM");
    if (*mode == 0) return QStringLiteral("RING-RESTORE");
    return QStringLiteral("value %1").arg(*mode);
}
} // namespace

QList<ParameterDifference> parameterDifferences(const ParameterValues& first, const ParameterValues& second) {
    QList<ParameterDifference> out;
    const auto field = [&](Field f) {
        if (sameText(f, first.text(f), second.text(f))) return;
        const bool secret = f == Field::APNps;
        out << ParameterDifference{parameterName(f), secret ? kHidden : first.text(f),
                                   secret ? kHidden : second.text(f)};
    };
    for (int index = 1; index <= kBlockCount; ++index) {
        const Block& blk = block(index);
        switch (blk.holder) {
        case Holder::TextBox:
            field(*blk.field);
            break;
        case Holder::Identity:
            for (Field f : {Field::Sys, Field::RF, Field::Obj})
                field(f);
            break;
        case Holder::Masks:
            for (int byte = 0; byte < 2; ++byte) {
                const quint8 a = byte == 0 ? first.flags9 : first.flags8;
                const quint8 b = byte == 0 ? second.flags9 : second.flags8;
                for (int bit = 0; bit < 8; ++bit)
                    if (bool(a & (1 << bit)) != bool(b & (1 << bit)))
                        out << ParameterDifference{QString::fromLatin1(kFlagNames[byte][bit]),
                                                   onOff(a & (1 << bit)), onOff(b & (1 << bit))};
            }
            break;
        case Holder::RingMode:
            if (first.ringMode != second.ringMode)
                out << ParameterDifference{QStringLiteral("Ring mode"), ringModeText(first.ringMode),
                                           ringModeText(second.ringMode)};
            break;
        case Holder::OutputReverse:
            if (first.outputReverse != second.outputReverse)
                out << ParameterDifference{QStringLiteral("SMS-OUTPUT REVERSE"), onOff(first.outputReverse),
                                           onOff(second.outputReverse)};
            break;
        }
    }
    return out;
}

} // namespace zuvori
