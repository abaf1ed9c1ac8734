#pragma once

#include "batch/JobOutcome.h"

#include <QJsonObject>

namespace zuvori {

// What one module's job came to, as the command line prints it.

// One line for a person: "object 0123<TAB>verified<TAB>11.2 s". The object is the
// module's when it was read, otherwise the file's.
QString resultLine(const ModuleJob::Result& result, const ParameterValues& file);

// One object for scripts; `sequence` numbers a module of a batch (0: none). A read's
// carries the configuration read, its secrets only as whether they are set.
QJsonObject resultJson(const ModuleJob::Result& result, int sequence, bool withConfiguration);

// The configuration as the file holds it, but each secret parameter's key replaced by
// "<key>Set": true or false.
QJsonObject configurationJson(const ParameterValues& values);

} // namespace zuvori
