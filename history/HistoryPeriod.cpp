/*
 * Turns what the operator types into UTC bounds: a bare ten-character date gives its local day's
 * start, or the next day's, and other ISO text is read as one moment.
 */
#include "history/HistoryPeriod.h"

namespace zuvori {

QDateTime periodStartOf(const QDate& day) {
    return day.startOfDay().toUTC();
}

QDateTime periodEndOf(const QDate& day) {
    return day.addDays(1).startOfDay().toUTC();
}

std::optional<QDateTime> periodBound(const QString& text, bool dayEnd) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10) return dayEnd ? periodEndOf(day) : periodStartOf(day);
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (time.isValid()) return time.toUTC();
    return std::nullopt;
}

} // namespace zuvori
