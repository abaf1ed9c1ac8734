// zuvori-r5k9-cli find, and "auto" as the port: simulated modules on COM links, one of
// them reset once the program listens.
#include "support/CliProcess.h"
#include "support/SimulatorProcess.h"

#include <QTest>
#include <memory>

using zuvori::test::SimulatorProcess;
using Cli = zuvori::test::CliProcess;

// Each test starts simulated modules on the link paths CliProcess gives for some COM numbers, runs
// a command and sends a reset notice from one module.
class CliFindTest : public QObject {
    Q_OBJECT
private slots:
    void findPrintsThePortOfTheModuleReset();
    void findWithoutAResetExitsFour();
    void autoReadsTheModuleOnThePortFound();
};

void CliFindTest::findPrintsThePortOfTheModuleReset() {
    Cli cli;
    SimulatorProcess com2(cli.linkPath(2), {"--quiet-start"});
    // Two modules are present, but only COM 6 sends a notice, so find has to pick the port from
    // the notice it hears.
    SimulatorProcess com6(cli.linkPath(6), {"--quiet-start"});
    cli.start({"find", "--wait", "20"});
    // The notice is sent only after the prompt appears, so the program is already listening for
    // it.
    QVERIFY(cli.waitForLine("Reset the module now"));
    com6.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QCOMPARE(QString::fromUtf8(cli.out), QString("COM 6\t%1\n").arg(com6.devicePath()));
}

void CliFindTest::findWithoutAResetExitsFour() {
    Cli cli;
    SimulatorProcess com2(cli.linkPath(2), {"--quiet-start"});
    // With a one-second wait and no notice sent, the search runs out of time. It exits with 4, and
    // its message names the wait.
    cli.start({"find", "--wait", "1"});
    QCOMPARE(cli.finish(), 4);
    QCOMPARE(cli.out, QByteArray());
    QVERIFY(cli.err.contains("No reset notice came within 1 s"));
}

// The notice the search heard starts the job: the module is reset once.
void CliFindTest::autoReadsTheModuleOnThePortFound() {
    Cli cli;
    SimulatorProcess com3(cli.linkPath(3), {"--quiet-start"});
    // Block 3 is preset on COM 9 so that the read's output shows the object number 42.
    SimulatorProcess com9(cli.linkPath(9), {"--quiet-start", "--set", "3=313130303432"});
    cli.start({"read", "auto", "--wait", "20", "--quiet"});
    QVERIFY(cli.waitForLine("Reset the module now"));
    com9.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.out.contains("\"object\": 42,"), cli.out.constData());
    // COM 9 answered 21 read frames and COM 3 none, so the job read only the port it found.
    QCOMPARE(com9.frames("read"), 21);
    QCOMPARE(com3.frames("read"), 0);
}

QTEST_MAIN(CliFindTest)
#include "tst_cli_find.moc"
