/*
 * Starts the window program: parses the command line, opens the desk window over a serial port in
 * the default link folder, opens the configuration file given, if any, and runs the event loop.
 */
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "ui/ApplicationSetup.h"
#include "ui/DeskWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zuvori::setUpApplication();

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Reads, checks and writes the configuration of an R5K9 module."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A configuration (.r5k9) to open."),
                                  QStringLiteral("[file]"));
    options.process(app);

    // Declared before the window, so it is destroyed after it.
    zuvori::SerialPort port(zuvori::defaultLinkFolder());
    zuvori::DeskWindow desk(port);
    desk.show();
    if (!options.positionalArguments().isEmpty())
        desk.openConfiguration(options.positionalArguments().first());
    return app.exec();
}
