#pragma once

#include <QString>

namespace zuvori {

// Where "COM n" leads on this system. On Linux a symbolic link named comN in the
// tool's configuration folder wins (a test or a demo points a COM number at a
// pseudo-terminal that way, without root); otherwise COM 1-4 are /dev/ttyS0-3,
// COM 5-12 /dev/ttyUSB0-7 and COM 13-16 /dev/ttyACM0-3. On Windows COM n is COMn.
QString deviceForPort(int portNumber, const QString& linkFolder);

// The tool's per-user configuration folder (under $XDG_CONFIG_HOME, or ~/.config).
QString defaultLinkFolder();

} // namespace zuvori
