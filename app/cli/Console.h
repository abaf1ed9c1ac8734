#pragma once

#include <QByteArray>
#include <QString>

namespace zuvori {

// The command line's two streams, flushed at once so that a script or a terminal sees
// each line as it happens.

// A line for the operator on standard error, its control characters shown escaped.
void printErr(const QString& line);

// Bytes as they are on standard output.
void printOut(const QByteArray& bytes);

} // namespace zuvori
