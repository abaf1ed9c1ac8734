#include "ui/ApplicationSetup.h"

#include "ui/ControlCatalogue.h"

#include <QApplication>

namespace zuvori {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("zuvori-r5k9"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(catalogue::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("3.6.19"));
}

} // namespace zuvori
