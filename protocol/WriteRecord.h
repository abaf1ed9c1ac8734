#pragma once

#include "model/ParameterCatalogue.h"
#include "model/ParameterDifferences.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zuvori {

// One parameter whose read-back differs from what the write sent: `first` is what was
// sent, `second` what the module holds ("no reply" when the block was not read back).
using WriteDifference = ParameterDifference;

// What a write sent, block by block, and what its read-back found. The write counts as
// done only when every block read back equals what was sent.
class WriteRecord {
public:
    void start();
    void recordSent(int index, const QByteArray& payload);
    // `payload` is the reply's value in the form of a write payload (see readBackPayload).
    void recordReadBack(int index, const QByteArray& payload);

    // The block read back equals what was sent.
    bool matches(int index) const;

    QList<WriteDifference> differences() const;

private:
    std::array<std::optional<QByteArray>, kBlockCount + 1> sent_;
    std::array<std::optional<QByteArray>, kBlockCount + 1> readBack_;
};

// A complete reply for block `index` (leading "&" gone) turned into the payload a write
// frame carries for the same value, so the two compare byte for byte.
QByteArray readBackPayload(int index, const QByteArray& reply);

} // namespace zuvori
