// The window on a real X server, as a window manager sees it. The tests run this
// under xvfb-run with QT_QPA_PLATFORM=xcb; anywhere else it reports itself skipped.
#include "serial/SerialPort.h"
#include "ui/ApplicationSetup.h"
#include "ui/ControlCatalogue.h"
#include "ui/frmTerminal.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zuvori;

namespace {
// What another X client reads from a property of a window.
QString readProperty(WId window, const char* property) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                          QStringLiteral("-notype"), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) return QString();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}
} // namespace

class WindowOnX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titleIsTheCaptionAlone();
};

void WindowOnX11Test::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server: the tests run this under xvfb-run (Debian packages xvfb and xauth), "
              "which was not found when the build was configured");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("needs xprop to read the window's properties (Debian package x11-utils)");
}

// The name a window manager shows is _NET_WM_NAME: the caption, and nothing after it.
void WindowOnX11Test::titleIsTheCaptionAlone() {
    QTemporaryDir links;
    SerialPort port(links.path());
    frmTerminal window(port);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(readProperty(window.winId(), "_NET_WM_NAME"),
             QStringLiteral("_NET_WM_NAME = \"%1\"").arg(QString::fromLatin1(catalogue::kWindowCaption)));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(); // as the tool does: the title a window manager shows depends on it
    WindowOnX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_x11.moc"
