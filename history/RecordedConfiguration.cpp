/*
 * Turns parameter values into the JSON object the history keeps, and turns such an object back
 * into values. The record is the configuration file's own JSON with each secret key removed.
 * Reading a record puts each secret key back with an empty text, so the file reader accepts it.
 */
#include "history/RecordedConfiguration.h"

#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"

#include <QJsonDocument>

namespace zuvori {

QJsonObject recordedConfiguration(const ParameterValues& values) {
    QJsonObject json = QJsonDocument::fromJson(writeConfiguration(values)).object();
    for (const Parameter& p : parameters())
        if (p.secret) json.remove(configurationKey(p.field));
    return json;
}

std::optional<ParameterValues> valuesOfRecordedConfiguration(const QJsonObject& configuration) {
    QJsonObject whole = configuration;
    for (const Parameter& p : parameters())
        if (p.secret) whole.insert(configurationKey(p.field), QString());
    const auto read = readConfiguration(QJsonDocument(whole).toJson());
    if (const auto* values = std::get_if<ParameterValues>(&read)) return *values;
    return std::nullopt;
}

bool secretIsSet(const ParameterValues& values) {
    for (const Parameter& p : parameters())
        if (p.secret && !values.text(p.field).isEmpty()) return true;
    return false;
}

} // namespace zuvori
