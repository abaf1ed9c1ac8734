#pragma once

#include "serial/PortSearch.h"

#include <QByteArray>
#include <optional>

namespace zuvori {

// The port search of the command line: asks on standard error for the module to be
// reset and listens on every port for up to `waitSeconds`. None when no port brought a
// reset notice in time (that is said on standard error).
struct FoundPort {
    PortCandidate port;
    QByteArray received; // what the port brought, the reset notice last
};
std::optional<FoundPort> findModulePort(const QString& linkFolder, int waitSeconds);

// `find [--wait S]`: prints "COM n" and the device (or "-" and a device no COM number
// leads to); kDone, or kNoAnswer when no module was reset in time.
int printModulePort(const QString& linkFolder, int waitSeconds);

} // namespace zuvori
