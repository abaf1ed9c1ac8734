/*
 * Reads a provisioning batch before anything is sent. The template configuration is read within
 * the configuration file limit, parsed and put through the parameter rules. Then the sites sheet
 * is read within its own limit and parsed against the template. The first failure comes back as
 * one sentence naming its file; otherwise the rows come back with each note of what the rules
 * changed, prefixed by file and row.
 */
#include "batch/BatchSheet.h"

#include "model/ConfigurationFile.h"
#include "model/ParameterRules.h"
#include "model/WholeFile.h"
#include "protocol/WriteRefusal.h"

namespace zuvori {

namespace {
// A sheet of thousands of rows is far below this.
constexpr qint64 kSheetLimit = 4 * 1024 * 1024;
} // namespace

std::variant<BatchSheet, QString> readBatchSheet(const QString& templatePath, const QString& sheetPath,
                                                 bool allowSameObject) {
    BatchSheet batch;
    const auto templateBytes = readWholeFile(templatePath, kConfigurationFileLimit);
    if (const auto* error = std::get_if<QString>(&templateBytes)) return *error;
    const auto read = readConfiguration(std::get<QByteArray>(templateBytes));
    if (const auto* fault = std::get_if<ConfigurationError>(&read))
        return QStringLiteral("%1: %2").arg(templatePath, fault->text());
    ParameterValues templateValues = std::get<ParameterValues>(read);
    for (const QString& rule : applyParameterRules(templateValues))
        batch.ruled << QStringLiteral("%1: %2").arg(templatePath, rule);

    // The sheet's limit is 4 MiB, 4,194,304 bytes.
    const auto sheetBytes = readWholeFile(sheetPath, kSheetLimit);
    if (const auto* error = std::get_if<QString>(&sheetBytes)) return *error;
    // readSitesSheet gets the write's refusal test and whether rows may share an object number.
    const SheetOptions options{[](const ParameterValues& values) { return writeRefusal(values); },
                               allowSameObject};
    const auto sheet = readSitesSheet(std::get<QByteArray>(sheetBytes), templateValues, options);
    if (const auto* fault = std::get_if<SheetFault>(&sheet))
        return QStringLiteral("%1: %2. Nothing was sent.").arg(sheetPath, fault->text());
    batch.rows = std::get<QList<SheetRow>>(sheet);
    for (const SheetRow& row : batch.rows)
        for (const QString& rule : row.ruled)
            batch.ruled << QStringLiteral("%1: row %2: %3").arg(sheetPath).arg(row.row).arg(rule);
    return batch;
}

} // namespace zuvori
