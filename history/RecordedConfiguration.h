#pragma once

#include "model/ParameterValues.h"

#include <QJsonObject>
#include <optional>

namespace zuvori {

// The configuration as the history keeps it: the configuration file's keys, every
// secret one (the parameter table says which) left out.
QJsonObject recordedConfiguration(const ParameterValues& values);

// The values of a kept configuration, each secret parameter empty; none when the
// configuration is not one the file format can hold.
std::optional<ParameterValues> valuesOfRecordedConfiguration(const QJsonObject& configuration);

// Whether the values hold a secret parameter that is set.
bool secretIsSet(const ParameterValues& values);

} // namespace zuvori
