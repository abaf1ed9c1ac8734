/*
 * Implements the diff command. It reads both files, applies the parameter rules to each, and
 * prints their parameterDifferences as tab-separated lines or as one compact JSON object.
 */
#include "FileDiff.h"

#include "ConfigurationFiles.h"
#include "Console.h"
#include "DisplayText.h"
#include "batch/ModuleJob.h"
#include "model/ParameterDifferences.h"
#include "model/ParameterRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuvori {

int diffFiles(const QString& first, const QString& second, bool json) {
    auto a = readConfigurationFile(first);
    auto b = readConfigurationFile(second);
    // Both files are read before this check, so a fault in each one is printed.
    if (!a || !b) return kBadInput;
    // The rules are applied so the comparison matches what a write would send, not the raw text of
    // the files.
    applyParameterRules(*a);
    applyParameterRules(*b);
    const QList<ParameterDifference> differences = parameterDifferences(*a, *b);
    if (json) {
        QJsonArray rows;
        for (const ParameterDifference& d : differences)
            rows.append(QJsonObject{
                {"parameter", d.name}, {"first", d.first}, {"second", d.second}, {"block", d.block}});
        const QJsonObject line{
            {"first", first}, {"second", second}, {"same", differences.isEmpty()}, {"differences", rows}};
        printOut(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    } else {
        // Every value is escaped, so a tab or newline held in a value cannot break the line's
        // columns.
        for (const ParameterDifference& d : differences)
            printOut(QStringLiteral("%1\tfirst %2\tsecond %3\tblock %4\n")
                         .arg(displayText(d.name), displayText(d.first), displayText(d.second))
                         .arg(d.block)
                         .toUtf8());
    }
    return differences.isEmpty() ? kDone : kDiffers;
}

} // namespace zuvori
