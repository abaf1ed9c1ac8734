// One configuration file puts the same bytes into a module whichever surface writes
// it: the command line, or the window that opened it. The rules that tie parameters
// together hold on both ways.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;
using namespace zuvori::test;

class OneFileEverywhereTest : public QObject {
    Q_OBJECT
private slots:
    void sameBlocksFromTheCommandLineAndTheWindow();
};

// A file with no server but GPRS ticked: the window, whose server count changes when
// the file is opened, has always written GPRS off; the command line now does the same,
// and both say so.
void OneFileEverywhereTest::sameBlocksFromTheCommandLineAndTheWindow() {
    CliProcess cli;
    ParameterValues values = designDefaults();
    values.text(Field::SRV) = "0";
    values.flags8 = 0x02; // GPRS
    const QString file = cli.path("site.r5k9");
    cli.writeFile("site.r5k9", writeConfiguration(values));

    SimulatorProcess first(cli.linkPath(1), {});
    QCOMPARE(cli.job({"write", "1", file}, first), 0);

    QTemporaryDir links;
    SimulatorProcess second(links.filePath("com1"), {});
    SerialPort port(links.path());
    DeskWindow desk(port);
    desk.setFileChooser([&](DeskWindow::FileChoice) { return file; });
    desk.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    TerminalWindow& window = desk.terminal();
    desk.findChild<QAction*>("actionOpen")->trigger();
    QVERIFY(!window.findChild<QCheckBox*>("Check8_1")->isChecked());
    QVERIFY2(desk.statusSentence().endsWith("; serverCount 0: GPRS written off"),
             qPrintable(desk.statusSentence()));

    click(window.findChild<QPushButton*>("Command2"));
    QVERIFY(port.isOpen());
    second.resetNotice();
    const auto status = [&] { return window.findChild<QLabel*>("labStat")->text(); };
    QTRY_COMPARE(status(), QString(" RESET "));
    click(window.findChild<QPushButton*>("Command5"));
    QTRY_COMPARE(status(), QString(" Program mode "));
    click(window.findChild<QPushButton*>("Command4"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QString(" Write verified "), 60000);

    QCOMPARE(first.stored(5), QByteArray("\xC0\x00", 2));
    for (int k = 1; k <= kBlockCount; ++k)
        QCOMPARE(second.stored(k), first.stored(k));
}

QTEST_MAIN(OneFileEverywhereTest)
#include "tst_one_file_everywhere.moc"
