// Finding the module's port: several simulated modules on COM links, one of them reset;
// a COM link that cannot be opened; the search's ports as the process holds them.
#include "serial/PortSearch.h"
#include "serial/SerialPort.h"
#include "support/SimulatorProcess.h"
#include "ui/DeskWindow.h"
#include "ui/FindPortDialog.h"
#include "ui/StatusNarration.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zuvori;
using zuvori::test::SimulatorProcess;

Q_DECLARE_METATYPE(zuvori::PortCandidate)

namespace {
// The devices of `devices` that this process holds open now, as the system sees it.
QStringList heldOpen(const QStringList& devices) {
    QStringList held;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (devices.contains(target) && !held.contains(target)) held << target;
    }
    return held;
}

// Three modules on COM 2, 5 and 7; COM 3 leads to a file, which no serial port opens.
struct Bench {
    QTemporaryDir folder;
    std::unique_ptr<SimulatorProcess> com2, com5, com7;
    Bench() {
        com2 = std::make_unique<SimulatorProcess>(folder.filePath("com2"), QStringList{"--quiet-start"});
        com5 = std::make_unique<SimulatorProcess>(folder.filePath("com5"), QStringList{"--quiet-start"});
        com7 = std::make_unique<SimulatorProcess>(folder.filePath("com7"), QStringList{"--quiet-start"});
        QFile plain(folder.filePath("not-a-port"));
        if (!plain.open(QIODevice::WriteOnly)) qFatal("cannot write");
        QFile::link(plain.fileName(), folder.filePath("com3"));
    }
    QStringList devices() const { return {com2->devicePath(), com5->devicePath(), com7->devicePath()}; }
};
} // namespace

class PortSearchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<PortCandidate>(); }
    void theResetModulesPortIsFoundAndTheRestClosed();
    void cancelClosesEveryPortAtOnce();
    void aMinuteWithoutANoticeEndsTheSearch();
    void theDeskOpensThePortFoundReadyForProgram();
};

void PortSearchTest::theResetModulesPortIsFoundAndTheRestClosed() {
    Bench bench;
    const QList<PortCandidate> candidates = PortSearch::candidates(bench.folder.path());
    QCOMPARE(candidates.at(4).com, 5);
    PortSearch search(candidates);
    QSignalSpy found(&search, &PortSearch::found);
    search.start(30000);
    QCOMPARE(heldOpen(bench.devices()).size(), 3); // the file behind COM 3 stopped nothing
    bench.com5->resetNotice();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
    const auto port = found.at(0).at(0).value<PortCandidate>();
    QCOMPARE(port.com, 5);
    QCOMPARE(port.device, bench.com5->devicePath());
    QCOMPARE(found.at(0).at(1).toByteArray().right(1), QByteArray(1, char(0xA4)));
    QTRY_COMPARE(heldOpen(bench.devices()), QStringList());
    bench.com2->resetNotice(); // nothing listens any more
    QTest::qWait(200);
    QCOMPARE(found.size(), 1);
}

void PortSearchTest::cancelClosesEveryPortAtOnce() {
    Bench bench;
    PortSearch search(PortSearch::candidates(bench.folder.path()));
    QSignalSpy found(&search, &PortSearch::found);
    search.start(30000);
    QCOMPARE(heldOpen(bench.devices()).size(), 3);
    search.cancel();
    QCOMPARE(heldOpen(bench.devices()), QStringList());
    bench.com7->resetNotice();
    QTest::qWait(200);
    QCOMPARE(found.size(), 0);
}

void PortSearchTest::aMinuteWithoutANoticeEndsTheSearch() {
    Bench bench;
    PortSearch search(PortSearch::candidates(bench.folder.path()));
    QSignalSpy timedOut(&search, &PortSearch::timedOut);
    search.start(300);
    QTRY_COMPARE(timedOut.size(), 1);
    QCOMPARE(heldOpen(bench.devices()), QStringList());
}

// Module -> Find the module's port...: the port found is chosen in the list and opened,
// the status bar names it, and the reset window is open for Program.
void PortSearchTest::theDeskOpensThePortFoundReadyForProgram() {
    Bench bench;
    SerialPort port(bench.folder.path());
    DeskWindow desk(port);
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    QStringList sentences;
    connect(desk.findChild<StatusNarration*>(), &StatusNarration::changed, this,
            [&](const QString& sentence) { sentences << sentence; });
    QString asked;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<FindPortDialog*>(QApplication::activeModalWidget()));
        asked = QApplication::activeModalWidget()->findChild<QLabel*>("findPortText")->text();
        bench.com7->resetNotice();
    });
    desk.findChild<QAction*>("actionFindPort")->trigger();
    QVERIFY2(asked.startsWith("Reset the module now"), qPrintable(asked));
    QVERIFY(port.isOpen());
    QCOMPARE(port.portNumber(), 7);
    QCOMPARE(desk.terminal().findChild<QComboBox*>("cmbPort2")->currentText(), QString("COM 7"));
    QCOMPARE(desk.terminal().findChild<QLabel*>("labStat")->text(), QString(" RESET "));
    QVERIFY(desk.terminal().findChild<QPushButton*>("Command5")->isEnabled());
    QVERIFY2(sentences.join('|').contains("Module found on COM 7: " + bench.com7->devicePath()),
             qPrintable(sentences.join('|')));
    QVERIFY(!desk.findChild<QAction*>("actionFindPort")->isEnabled()); // the port is open
    desk.terminal().findChild<QPushButton*>("Command5")->click();
    QTRY_COMPARE(desk.terminal().findChild<QLabel*>("labStat")->text(), QString(" Program mode "));
}

QTEST_MAIN(PortSearchTest)
#include "tst_port_search.moc"
