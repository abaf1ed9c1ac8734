/*
 * Prints each result as one compact JSON object and a newline; only a lone read asks resultJson
 * for the configuration, and only printOne adds the saved file's path.
 */
#include "JsonPrinter.h"

#include "Console.h"
#include "JobReport.h"

#include <QJsonDocument>

namespace zuvori {

namespace {
void printJsonLine(const QJsonObject& json) {
    printOut(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
}
} // namespace

JsonPrinter::JsonPrinter(ModuleJob::Operation operation) : operation_(operation) {}

void JsonPrinter::printOne(const ModuleJob::Result& result, const QString& savedTo) {
    QJsonObject line = resultJson(result, 0, operation_ == ModuleJob::Operation::Read);
    // No "file" key when nothing was saved.
    if (!savedTo.isEmpty()) line.insert("file", savedTo);
    printJsonLine(line);
}

void JsonPrinter::printInBatch(const ModuleJob::Result& result, int sequence) {
    // A batch only writes: no configuration read to carry.
    printJsonLine(resultJson(result, sequence, false));
}

} // namespace zuvori
