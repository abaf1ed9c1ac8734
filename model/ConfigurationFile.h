#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace zuvori {

// What is wrong with a configuration: the key, the value found (as written in the
// file, empty when there is none) and what is allowed there.
struct ConfigurationError {
    QString key;
    QString value;
    QString allowed;

    // One sentence for the operator: "object": 8001; allowed: a whole number from 1 to 8000.
    QString text() const;
    friend bool operator==(const ConfigurationError&, const ConfigurationError&) = default;
};

// A configuration file holds all 21 blocks of one module as JSON, under readable names
// (docs/CONFIGURATION.md). Files larger than this are refused unread.
inline constexpr qsizetype kConfigurationFileLimit = 64 * 1024;
inline constexpr char kConfigurationFormat[] = "zuvori-r5k9-configuration";
inline constexpr int kConfigurationVersion = 1;

// Reads a configuration, checking everything "Write par." checks and the file's own
// rules (format, version, types, no key missing or unknown). The first fault found is
// the one reported; nothing is half read.
std::variant<ParameterValues, ConfigurationError> readConfiguration(const QByteArray& bytes);

// Whether the values can be written to a file (and so to a module) as they stand.
std::optional<ConfigurationError> checkConfiguration(const ParameterValues& values);

// The file for values that pass checkConfiguration, numbers as the module holds them.
// The same values always give the same bytes.
QByteArray writeConfiguration(const ParameterValues& values);

// The key a text parameter has in the file ("apnPassword").
QString configurationKey(Field field);

} // namespace zuvori
