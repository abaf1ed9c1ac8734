#pragma once

#include <QString>

namespace zuvori {

// The commands that need no module; each returns the program's exit code.

// `ports`: each COM number, the device it leads to, whether that exists and, where the
// system knows it, the adapter's name.
int listPorts(const QString& linkFolder);

// `check FILE`: whether the file reads, what the rules change in it, and whether a
// write would refuse it.
int checkFile(const QString& path);

} // namespace zuvori
