// Saves pictures of the tool's windows for the README. Run it under a real display
// server (scripts/screenshot uses Xvfb):
//   zuvori-screenshot OUT             the window as it opens
//   zuvori-screenshot OUT --gprs      with the GPRS settings shown
//   zuvori-screenshot OUT --compare   the comparison with a module, on sample values
//   zuvori-screenshot OUT --monitor   the line monitor after a reset and two blocks read
//   zuvori-screenshot OUT --field     in program mode, the status bar explaining the field
//                                     that has the focus (Alarm sense time)
//   zuvori-screenshot OUT --batch     the batch window during a batch against r5k9-sim
#include "BatchScreenshot.h"
#include "model/Fields.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterDifferences.h"
#include "serial/LinkTimer.h"
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/LineMonitor.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace {
void grabLater(QApplication& app, QWidget& window, const QString& out) {
    QTimer::singleShot(500, &app, [&app, &window, out] {
        const QRect frame = window.frameGeometry();
        const QPixmap shot =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        app.exit(shot.save(out) ? 0 : 1);
    });
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window.png");
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--batch"))) return batchScreenshot(app, out);
    zuvori::SerialPort port{QString()};
    zuvori::DeskWindow window(port);
    window.show();

    if (arguments.contains(QStringLiteral("--compare"))) {
        zuvori::ParameterValues module = window.terminal().shownValues();
        module.text(zuvori::Field::Obj) = QStringLiteral("0042");
        module.text(zuvori::Field::ALsense) = QStringLiteral("120");
        module.flags9 |= 0x10;
        module.ringMode = 0;
        zuvori::CompareDialog dialog(zuvori::parameterDifferences(window.terminal().shownValues(), module),
                                     &window);
        dialog.show();
        grabLater(app, dialog, out);
        return app.exec();
    }
    if (arguments.contains(QStringLiteral("--monitor"))) {
        zuvori::LineMonitor& monitor = window.lineMonitor();
        monitor.noteReceived(QByteArray(1, char(0xA4)));
        monitor.noteSent(QByteArray(1, char(0x84)));
        monitor.noteReceived(QByteArray(1, char(0xC2)));
        monitor.noteSent(QByteArray("\xD2\x31"));
        monitor.noteReceived(QByteArray("R\x0c") + "359888123456#\r");
        monitor.noteSent(QByteArray("\xD2\x35"));
        monitor.noteReceived(QByteArray("R\xC0\x02#\r", 5));
        monitor.resize(760, 200);
        monitor.show();
        grabLater(app, monitor, out);
        return app.exec();
    }
    if (arguments.contains(QStringLiteral("--field"))) {
        // Program mode, as after a reset notice and Program: every field takes the focus.
        zuvori::TerminalWindow& terminal = window.terminal();
        terminal.receive(QByteArray(1, char(0xA4)));
        terminal.receive(QByteArray(1, char(0xC2)));
        emit terminal.findChild<zuvori::LinkTimer*>(QStringLiteral("Timer2"))->tick();
        // Once the window is active, so that the field is entered as a click enters it.
        window.activateWindow();
        QTimer::singleShot(250, &window, [&terminal] {
            const QString name = zuvori::catalogue::fieldControl(zuvori::Field::ALsense).objectName;
            terminal.findChild<QLineEdit*>(name)->setFocus(Qt::MouseFocusReason);
        });
    }
    if (arguments.contains(QStringLiteral("--gprs")))
        window.findChild<QAction*>(QStringLiteral("actionGprsSettings"))->trigger();
    grabLater(app, window, out);
    return app.exec();
}
