// zuvori-r5k9-cli find, and "auto" as the port: simulated modules on COM links, one of
// them reset once the program listens.
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using zuvori::test::SimulatorProcess;

namespace {
struct Cli {
    QTemporaryDir home;
    QProcess process;
    QByteArray out, err;
    Cli() { QDir(home.path()).mkpath("zuvori-r5k9"); }
    QString linkPath(int n) const { return home.filePath(QString("zuvori-r5k9/com%1").arg(n)); }
    void start(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZUVORI_CLI_PATH), arguments);
        process.waitForStarted(5000);
    }
    bool waitForLine(const QString& line, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            err += process.readAllStandardError();
            if (QString::fromUtf8(err).contains(line)) return true;
            if (process.state() != QProcess::Running) return false;
            QTest::qWait(5);
        }
        return false;
    }
    int finish(int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (process.state() == QProcess::Running && clock.elapsed() < timeoutMs)
            QTest::qWait(5);
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
                   ? process.exitCode()
                   : -1;
    }
};
} // namespace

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
    SimulatorProcess com6(cli.linkPath(6), {"--quiet-start"});
    cli.start({"find", "--wait", "20"});
    QVERIFY(cli.waitForLine("Reset the module now"));
    com6.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QCOMPARE(QString::fromUtf8(cli.out), QString("COM 6\t%1\n").arg(com6.devicePath()));
}

void CliFindTest::findWithoutAResetExitsFour() {
    Cli cli;
    SimulatorProcess com2(cli.linkPath(2), {"--quiet-start"});
    cli.start({"find", "--wait", "1"});
    QCOMPARE(cli.finish(), 4);
    QCOMPARE(cli.out, QByteArray());
    QVERIFY(cli.err.contains("No reset notice came within 1 s"));
}

// The notice the search heard starts the job: the module is reset once.
void CliFindTest::autoReadsTheModuleOnThePortFound() {
    Cli cli;
    SimulatorProcess com3(cli.linkPath(3), {"--quiet-start"});
    SimulatorProcess com9(cli.linkPath(9), {"--quiet-start", "--set", "3=313130303432"});
    cli.start({"read", "auto", "--wait", "20", "--quiet"});
    QVERIFY(cli.waitForLine("Reset the module now"));
    com9.resetNotice();
    QCOMPARE(cli.finish(), 0);
    QVERIFY2(cli.out.contains("\"object\": 42,"), cli.out.constData());
    QCOMPARE(com9.frames("read"), 21);
    QCOMPARE(com3.frames("read"), 0);
}

QTEST_MAIN(CliFindTest)
#include "tst_cli_find.moc"
