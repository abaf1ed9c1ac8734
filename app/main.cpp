#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "ui/ControlCatalogue.h"
#include "ui/frmTerminal.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zuvori-r5k9"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(zuvori::catalogue::kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral("3.6.19"));

    zuvori::SerialPort port(zuvori::defaultLinkFolder());
    zuvori::frmTerminal window(port);
    window.show();
    return app.exec();
}
