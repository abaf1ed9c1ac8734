/*
 * printErr escapes control characters, adds a newline and flushes; printOut writes the bytes
 * unchanged and flushes.
 */
#include "Console.h"

#include "DisplayText.h"

#include <cstdio>

namespace zuvori {

void printErr(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(displayText(line, true)));
    std::fflush(stderr);
}

void printOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace zuvori
