#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "ui/ApplicationSetup.h"
#include "ui/TerminalWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zuvori::setUpApplication();

    zuvori::SerialPort port(zuvori::defaultLinkFolder());
    zuvori::TerminalWindow window(port);
    window.show();
    return app.exec();
}
