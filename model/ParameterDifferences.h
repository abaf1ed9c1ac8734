#pragma once

#include "model/ParameterValues.h"

#include <QList>
#include <QString>

namespace zuvori {

// One parameter that two sets of values hold differently, as the operator reads it.
struct ParameterDifference {
    QString name; // "Obj", "GSM-1 for SMS", "Ring mode"
    QString first;
    QString second;
    friend bool operator==(const ParameterDifference&, const ParameterDifference&) = default;
};

// The parameters `first` and `second` hold differently, in the order of their blocks;
// each SMS/ring flag on its own. Numbers count as equal when they are the same value
// ("42" and "0042"), phone numbers when they are the same but for blanks around them.
// The GPRS password is never shown: its values read "(hidden)".
QList<ParameterDifference> parameterDifferences(const ParameterValues& first, const ParameterValues& second);

} // namespace zuvori
