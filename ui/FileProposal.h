#pragma once

#include "model/ParameterValues.h"

#include <QDate>
#include <QString>

namespace zuvori {

// The name offered for a file of what the window shows: the object number in four
// digits and the day, "0123-2026-12-13.r5k9", so a customer's files sort by object and
// date. Without a valid object number, the day alone.
QString proposedFileName(const ParameterValues& values, const QDate& day, const QString& suffix);

} // namespace zuvori
