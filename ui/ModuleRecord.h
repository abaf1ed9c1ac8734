#pragma once

#include "model/ParameterValues.h"

#include <QDateTime>
#include <QString>

namespace zuvori {

// The one-page record an installer leaves in the customer's file: the object number as
// its title, when and with which tool, every parameter by its readable name, the
// SMS/ring flags as a table. The GPRS password shows as asterisks.
QString moduleRecordHtml(const ParameterValues& values, const QDateTime& when, const QString& tool);

// Writes the record as a PDF (A4), atomically; false with `error` set when it cannot.
bool exportModuleRecord(const QString& path, const ParameterValues& values, const QDateTime& when,
                        const QString& tool, QString* error);

} // namespace zuvori
