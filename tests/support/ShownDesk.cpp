/*
 * Shows a DeskWindow on a SerialPort rooted at the test's temporary folder, with every file dialog
 * answered by chosen, and finds its controls and actions by name. Opening a port links a COM name
 * in that folder to a device and presses the port button.
 */
#include "support/ShownDesk.h"

#include "serial/LinkTimer.h"
#include "support/WindowDriver.h"
#include "ui/ControlCatalogue.h"
#include "ui/LineMonitor.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace zuvori::test {

ShownDesk::ShownDesk(Shown shown) {
    // The choosers read chosen when called, so a test may set it at any point before the dialog
    // would open.
    desk.setFileChooser([this](DeskWindow::FileChoice) { return chosen; });
    desk.lineMonitor().setFileChooser([this] { return chosen; });
    desk.show();
    if (shown == Shown::Active) {
        desk.activateWindow();
        if (!QTest::qWaitForWindowActive(&desk)) qWarning("window not active");
    } else if (!QTest::qWaitForWindowExposed(&desk)) {
        qWarning("window not exposed");
    }
}

QLineEdit* ShownDesk::field(Field f) {
    return terminal().findChild<QLineEdit*>(catalogue::fieldControl(f).objectName);
}

QAction* ShownDesk::action(const char* name) {
    return desk.findChild<QAction*>(name);
}

bool ShownDesk::openPortOn(const QString& device, int comNumber) {
    QFile::link(device, folder.filePath(QStringLiteral("com%1").arg(comNumber)));
    click(terminal().findChild<QPushButton*>("Command2"));
    return port.isOpen();
}

void ShownDesk::enterProgramMode() {
    terminal().receive(QByteArray(1, char(0xA4)));
    terminal().receive(QByteArray(1, char(0xC2)));
    // Emitting the timer's tick directly ends the reset window without waiting for it.
    emit terminal().findChild<LinkTimer*>("Timer2")->tick();
}

} // namespace zuvori::test
