// The window on a real X server, as a window manager sees it. The tests run this
// under xvfb-run with QT_QPA_PLATFORM=xcb; anywhere else it reports itself skipped.
#include "model/ParameterDifferences.h"
#include "serial/LinkTimer.h"
#include "serial/SerialPort.h"
#include "support/FocusWalk.h"
#include "support/StandInWindowManager.h"
#include "ui/ApplicationSetup.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/LineMonitor.h"
#include "ui/TerminalWindow.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// A frame with a title bar and uneven sides, and panels along the top and the bottom of
// the screen: centring the client area alone, or on the whole screen, misses by 11 px
// or more.
const QMargins kFrame(3, 26, 5, 4); // left, top, right, bottom
const QMargins kPanels(0, 20, 0, 60);
StandInWindowManager* manager = nullptr;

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
    void titleIsTheCaptionAlone_data();
    void titleIsTheCaptionAlone();
    void frameIsCentredOnTheWorkArea_data();
    void frameIsCentredOnTheWorkArea();
    void everyWindowStaysOnTheWorkArea();
    void tabStaysInTheShownWindow();
};

void WindowOnX11Test::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server: the tests run this under xvfb-run (Debian packages xvfb and xauth), "
              "which was not found when the build was configured");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("needs xprop to read the window's properties (Debian package x11-utils)");
}

// The tool shows the desk; the designed window also stands alone.
void windows() {
    QTest::addColumn<bool>("desk");
    QTest::newRow("desk") << true;
    QTest::newRow("designed window alone") << false;
}

std::unique_ptr<QWidget> makeWindow(bool desk, SerialPort& port) {
    if (desk) return std::make_unique<DeskWindow>(port);
    return std::make_unique<TerminalWindow>(port);
}

void WindowOnX11Test::titleIsTheCaptionAlone_data() {
    windows();
}

// The name a window manager shows is _NET_WM_NAME: the caption, and nothing after it.
void WindowOnX11Test::titleIsTheCaptionAlone() {
    QFETCH(bool, desk);
    QTemporaryDir links;
    SerialPort port(links.path());
    const auto shown = makeWindow(desk, port);
    QWidget& window = *shown;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(readProperty(window.winId(), "_NET_WM_NAME"),
             QStringLiteral("_NET_WM_NAME = \"%1\"").arg(QString::fromLatin1(catalogue::kWindowCaption)));
}

// The frame comes from the window manager only once the window is mapped; the window
// is centred as a whole, frame included, on the screen less its panels.
void WindowOnX11Test::frameIsCentredOnTheWorkArea_data() {
    windows();
}

void WindowOnX11Test::frameIsCentredOnTheWorkArea() {
    QFETCH(bool, desk);
    if (!manager->isRunning()) QSKIP("another window manager already runs on this display");
    QTemporaryDir links;
    SerialPort port(links.path());
    const auto shown = makeWindow(desk, port);
    QWidget& window = *shown;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    QCOMPARE(available, window.screen()->geometry().marginsRemoved(kPanels));

    // The gaps on opposite sides of the frame differ by no more than the pixel an odd
    // gap leaves over when halved.
    const auto unevenness = [&] {
        const QRect frame = manager->frameOf(window.winId());
        return QPoint((frame.left() - available.left()) - (available.right() - frame.right()),
                      (frame.top() - available.top()) - (available.bottom() - frame.bottom()));
    };
    const auto placement = [&] {
        const QRect frame = manager->frameOf(window.winId());
        return QString("frame %1,%2 %3x%4 on %5,%6 %7x%8")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(available.x())
            .arg(available.y())
            .arg(available.width())
            .arg(available.height());
    };
    QTRY_VERIFY2(qAbs(unevenness().x()) <= 1 && qAbs(unevenness().y()) <= 1, qPrintable(placement()));
    QCOMPARE(manager->frameOf(window.winId()).size(), window.size().grownBy(kFrame));
    QCOMPARE(window.frameGeometry(), manager->frameOf(window.winId()));
}

// The desk with its GPRS settings shown, the line monitor and the comparison: each
// frame lies inside the screen less its panels, at whatever size and scale the tests run
// (the X server counts device pixels).
void WindowOnX11Test::everyWindowStaysOnTheWorkArea() {
    if (!manager->isRunning()) QSKIP("another window manager already runs on this display");
    QTemporaryDir links;
    SerialPort port(links.path());
    DeskWindow desk(port);
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    const qreal ratio = desk.devicePixelRatioF();
    const QRect logical = desk.screen()->availableGeometry();
    const QRect available(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                          QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    // A pixel of rounding between logical and device pixels.
    const QRect tolerated = available.marginsAdded(QMargins(1, 1, 1, 1));
    const auto placement = [&](QWidget& window) {
        const QRect frame = manager->frameOf(window.winId());
        return QString("%1: frame %2,%3 %4x%5 on %6,%7 %8x%9")
            .arg(window.objectName())
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(available.x())
            .arg(available.y())
            .arg(available.width())
            .arg(available.height());
    };
    desk.findChild<QAction*>("actionGprsSettings")->trigger();
    QTRY_COMPARE(desk.terminal().height(), pixels(catalogue::kGprsHeightTwips));
    QTRY_VERIFY2(tolerated.contains(manager->frameOf(desk.winId())), qPrintable(placement(desk)));
    // The designed window keeps its size; what the screen cannot show of it is reached
    // with Tab as ever: the operator list, on its last row, comes into view.
    QCOMPARE(desk.terminal().width(), pixels(catalogue::kClientWidthTwips));
    desk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk));
    auto* operators = desk.terminal().findChild<QWidget*>("Combo1");
    desk.terminal().findChild<QLineEdit*>("txAPN")->setFocus(Qt::TabFocusReason);
    for (int key = 0; key < 40 && !operators->hasFocus(); ++key)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(operators->hasFocus());
    const QRect onDesk(operators->mapTo(&desk, QPoint()), operators->size());
    const QRect shownOfDesk(desk.terminal().parentWidget()->mapTo(&desk, QPoint()),
                            desk.terminal().parentWidget()->size()); // the part of the client area in view
    QVERIFY2(shownOfDesk.contains(onDesk), qPrintable(QString("operator list at %1,%2 %3x%4")
                                                          .arg(onDesk.x())
                                                          .arg(onDesk.y())
                                                          .arg(onDesk.width())
                                                          .arg(onDesk.height())));
    QVERIFY(desk.rect().contains(onDesk));

    desk.findChild<QAction*>("actionLineMonitor")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&desk.lineMonitor()));
    QTRY_VERIFY2(tolerated.contains(manager->frameOf(desk.lineMonitor().winId())),
                 qPrintable(placement(desk.lineMonitor())));

    ParameterValues module = desk.terminal().shownValues();
    module.text(Field::Obj) = QStringLiteral("0042");
    CompareDialog compare(parameterDifferences(desk.terminal().shownValues(), module), &desk);
    compare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&compare));
    QTRY_VERIFY2(tolerated.contains(manager->frameOf(compare.winId())), qPrintable(placement(compare)));
}

// With a window manager giving the desk the focus, Tab from the last sense box goes round
// the shown window only; nothing typed lands in a GPRS box below the window's edge.
void WindowOnX11Test::tabStaysInTheShownWindow() {
    QTemporaryDir links;
    SerialPort port(links.path());
    DeskWindow desk(port);
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    desk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk));
    TerminalWindow& window = desk.terminal();
    window.receive(QByteArray(1, char(0xA4))); // a reset notice, then program mode confirmed
    window.receive(QByteArray(1, char(0xC2)));
    emit window.findChild<LinkTimer*>("Timer2")->tick();
    auto* acOk = window.findChild<QLineEdit*>(catalogue::fieldControl(Field::ACsense).objectName);
    auto* apn = window.findChild<QLineEdit*>(catalogue::fieldControl(Field::APN).objectName);
    QVERIFY(acOk->isEnabled());
    const QString apnBefore = apn->text();

    acOk->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(acOk->hasFocus());
    QTest::keyClick(acOk, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "10");
    QCOMPARE(apn->text(), apnBefore);
    const FocusWalk walk = walkWithTab(&window, 80);
    QVERIFY2(walk.outOfView.isEmpty(), qPrintable("Tab reached " + walk.outOfView.join(", ")));
    QVERIFY(walk.names.contains("txGSMnum"));

    desk.findChild<QAction*>("actionGprsSettings")->setChecked(true);
    acOk->setFocus(Qt::TabFocusReason);
    QTest::keyClick(acOk, Qt::Key_Tab);
    QVERIFY(apn->hasFocus()); // shown, the GPRS settings follow the last sense box
}

int main(int argc, char* argv[]) {
    // Before the application: Qt reads what a window manager announces when it connects.
    // A run on a small screen takes the panels of a common desktop there: one bar along
    // the top (ZUVORI_X11_TOP_PANEL device pixels).
    const QByteArray topPanel = qgetenv("ZUVORI_X11_TOP_PANEL");
    StandInWindowManager standIn(kFrame, topPanel.isEmpty() ? kPanels : QMargins(0, topPanel.toInt(), 0, 0));
    manager = &standIn;
    QApplication app(argc, argv);
    standIn.listen();
    setUpApplication(); // as the tool does: the title a window manager shows depends on it
    WindowOnX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_x11.moc"
