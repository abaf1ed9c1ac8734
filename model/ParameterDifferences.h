#pragma once

#include "model/Fields.h"
#include "model/ParameterValues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zuvori {

// One parameter that two configurations hold differently, as the operator reads it.
struct ParameterDifference {
    QString name; // as the parameter table and the tick boxes name it: "Obj", "GSM-1 for SMS"
    QString first;
    QString second;
    int block = 0;              // the block that carries it, 1..21
    std::optional<Field> field; // the text box that shows it, if it has one
    friend bool operator==(const ParameterDifference&, const ParameterDifference&) = default;
};

// What differs in block `index` (1..21) between two payloads, as write frames carry
// them; none when the bytes are equal. Each parameter of the block is named on its own
// (each SMS/ring flag, the three parts of block 3) with its value as its control shows
// it; a byte that no control can show is given as "byte 02", and the other side then
// with its byte as well. A secret parameter's values read "(hidden)". `second` none:
// the block was not read back ("no reply").
QList<ParameterDifference> blockDifferences(int index, const QByteArray& first,
                                            const std::optional<QByteArray>& second);

// Two configurations are equal only when every block carries the same bytes to the
// module. `first` is what is meant to be written, taken as a write sends it (the object
// number in four digits, phone numbers without blanks around them); `second`, usually
// what a module holds, as it stands. In the order of the blocks.
QList<ParameterDifference> parameterDifferences(const ParameterValues& first, const ParameterValues& second);

} // namespace zuvori
