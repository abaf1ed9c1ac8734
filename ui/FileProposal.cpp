/*
 * Builds a file name from the day in ISO form, preceded by the object number's fourDigits form and
 * a dash only when that field passes its check.
 */
#include "ui/FileProposal.h"

#include "model/FieldCheck.h"

namespace zuvori {

QString proposedFileName(const ParameterValues& values, const QDate& day, const QString& suffix) {
    const QString date = day.toString(Qt::ISODate);
    const CheckResult object = checkField(*checkFor(Field::Obj), values.text(Field::Obj));
    const QString stem = object.passed ? fourDigits(*object.value) + QLatin1Char('-') + date : date;
    return stem + QLatin1Char('.') + suffix;
}

} // namespace zuvori
