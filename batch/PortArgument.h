#pragma once

#include <QString>
#include <optional>

namespace zuvori {

// What PORT names: "COM n" or "n" (a COM number, 1..16), a device path, or "auto": the
// port on which the module is reset, found by listening on every port.
struct PortArgument {
    int comNumber = 0; // 0: a device path
    QString device;
    bool search = false; // "auto"
};

std::optional<PortArgument> parsePortArgument(const QString& text);

} // namespace zuvori
