// Saves a picture of the window as it opens, for the README; with --gprs, with the GPRS
// settings shown. Run it under a real display server (scripts/screenshot uses Xvfb).
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "ui/DeskWindow.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window.png");
    zuvori::SerialPort port{QString()};
    zuvori::DeskWindow window(port);
    window.show();
    if (app.arguments().contains(QStringLiteral("--gprs")))
        window.findChild<QAction*>(QStringLiteral("actionGprsSettings"))->trigger();
    QTimer::singleShot(500, &app, [&] {
        const QRect frame = window.frameGeometry();
        const QPixmap shot =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        app.exit(shot.save(out) ? 0 : 1);
    });
    return app.exec();
}
