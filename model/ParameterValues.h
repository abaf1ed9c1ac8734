#pragma once

#include "model/Fields.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace zuvori {

// Everything one module holds, as the 21 blocks carry it: the texts by field, the two
// bytes of SMS/ring flags, the ring mode and the output reverse. It is what a read
// fills, what a write sends and what a read-back is compared with; the window only
// shows it.
struct ParameterValues {
    std::array<QString, kFieldCount> texts;
    quint8 flags9 = 0; // Check9(0..7), bit k = element k
    quint8 flags8 = 0; // Check8(0..7)
    // 1 = the first ring option, 0 = the second; none when neither is chosen.
    std::optional<quint8> ringMode;
    bool outputReverse = false;
    // The byte a module holds in block 21 when it is neither 0 nor 1: no tick can show
    // it, yet it is what the module holds, and what it would be written back as.
    std::optional<quint8> outputReverseByte;

    const QString& text(Field field) const { return texts[static_cast<int>(field)]; }
    QString& text(Field field) { return texts[static_cast<int>(field)]; }

    // Takes block `index`'s value from a whole reply (leading "&" gone).
    void decode(int index, const QByteArray& reply);
    // Takes block `index`'s values from `other`, leaving the other blocks as they are.
    void assignBlock(int index, const ParameterValues& other);
    // Block `index`'s write payload. The numbers must have passed their checks: one
    // that does not convert goes as 0.
    QByteArray encode(int index) const;

    friend bool operator==(const ParameterValues&, const ParameterValues&) = default;
};

} // namespace zuvori
