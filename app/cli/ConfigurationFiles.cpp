/*
 * Reads configuration files from disk and saves them, printing the reason on standard error when
 * either fails.
 */
#include "ConfigurationFiles.h"

#include "Console.h"
#include "model/ConfigurationFile.h"
#include "model/WholeFile.h"

namespace zuvori {

// The file is read in two steps. readWholeFile enforces kConfigurationFileLimit, then the bytes
// are parsed. A parse fault is printed after the path, while a read error is printed as given.
std::optional<ParameterValues> readConfigurationFile(const QString& path) {
    const auto bytes = readWholeFile(path, kConfigurationFileLimit);
    if (const auto* error = std::get_if<QString>(&bytes)) {
        printErr(*error);
        return std::nullopt;
    }
    const auto read = readConfiguration(std::get<QByteArray>(bytes));
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) {
        printErr(QStringLiteral("%1: %2").arg(path, fault->text()));
        return std::nullopt;
    }
    return std::get<ParameterValues>(read);
}

bool saveConfigurationFile(const QString& path, const QByteArray& bytes) {
    // It holds the GPRS password: readable by its owner only.
    const QString error = replaceWholeFile(path, bytes, FileReaders::OwnerOnly);
    if (error.isEmpty()) return true;
    printErr(error + QStringLiteral("; the configuration was not saved"));
    return false;
}

} // namespace zuvori
