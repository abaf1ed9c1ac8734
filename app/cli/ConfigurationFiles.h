#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zuvori {

// Configuration files as the command line reads and saves them; each says on standard
// error why it could not.

// The file's parameters, as the file holds them (no rule applied yet).
std::optional<ParameterValues> readConfigurationFile(const QString& path);

// Whole or not at all: the file before stays as it was when this fails.
bool saveConfigurationFile(const QString& path, const QByteArray& bytes);

} // namespace zuvori
