/*
 * Formats one module job's Result for the command line: a tab-separated line for a person, or a
 * JSON object for scripts, which can carry the configuration with each secret shown only as set or
 * unset.
 */
#include "JobReport.h"

#include "DisplayText.h"
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zuvori {

QString resultLine(const ModuleJob::Result& result, const ParameterValues& file) {
    // Example: a failed write whose module was never read shows the file's object number.
    const QString object = (result.moduleRead ? result.module : file).text(Field::Obj);
    return displayText(QStringLiteral("object %1").arg(object)) + QLatin1Char('\t') +
           displayText(outcomeText(result)) + QLatin1Char('\t') +
           QStringLiteral("%1 s").arg(result.seconds, 0, 'f', 1);
}

QJsonObject configurationJson(const ParameterValues& values) {
    // The configuration's JSON comes from the same writer as the file; if those bytes do not parse
    // as a JSON object, the result is empty.
    QJsonObject json = QJsonDocument::fromJson(writeConfiguration(values)).object();
    for (const Parameter& p : parameters()) {
        if (!p.secret) continue;
        const QString key = configurationKey(p.field);
        json.remove(key);
        // Example: a secret under key "k" becomes "kSet": true when it has a value and false when
        // it is empty.
        json.insert(key + QStringLiteral("Set"), !values.text(p.field).isEmpty());
    }
    return json;
}

QJsonObject resultJson(const ModuleJob::Result& result, int sequence, bool withConfiguration) {
    QJsonArray differences;
    for (const ParameterDifference& d : result.differences)
        differences.append(
            QJsonObject{{"parameter", d.name}, {"file", d.first}, {"module", d.second}, {"block", d.block}});
    // "verified" is true only for kDone, so a compare that finds differences reports false.
    QJsonObject json{{"exitCode", result.exitCode},       {"verified", result.exitCode == kDone},
                     {"seconds", result.seconds},         {"differences", differences},
                     {"interrupted", result.interrupted}, {"normalOperation", result.normalOperation}};
    if (sequence > 0) json.insert("module", sequence);
    if (!result.why.isEmpty()) json.insert("error", result.why);
    // The object and configuration are added only for kDone.
    if (result.exitCode == kDone) json.insert("object", result.module.text(Field::Obj));
    if (withConfiguration && result.exitCode == kDone)
        json.insert("configuration", configurationJson(result.module));
    return json;
}

} // namespace zuvori
