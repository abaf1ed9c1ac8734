#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zuvori {

// The bounds of a period of the history as the operator names them: a day is a local
// day, from its first moment up to (not including) the next day's; the history keeps
// its times in UTC, so each bound is given in UTC.
QDateTime periodStartOf(const QDate& day);
QDateTime periodEndOf(const QDate& day);

// A typed bound: a local day ("2026-03-01") or a moment ("2026-03-01T08:00", local, or
// with Z or an offset). `dayEnd`: a day stands for the moment it ends. None when the
// text is neither.
std::optional<QDateTime> periodBound(const QString& text, bool dayEnd);

} // namespace zuvori
