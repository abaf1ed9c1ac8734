#include "ui/ApplicationSetup.h"

#include <QApplication>

namespace zuvori {

// No display name: Qt appends it to every window title ("<caption> — <name>"), and the
// window's caption already names the tool and its version.
void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("zuvori-r5k9"));
    QApplication::setApplicationVersion(QStringLiteral("3.6.19"));
}

} // namespace zuvori
