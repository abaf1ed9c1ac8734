#pragma once

#include <QString>
#include <optional>

namespace zuvori {

// What PORT names: "COM n" or "n" (a COM number, 1..16), or a device path.
struct PortArgument {
    int comNumber = 0; // 0: a device path
    QString device;
};

std::optional<PortArgument> parsePortArgument(const QString& text);

} // namespace zuvori
