/*
 * Runs the command-line program as a child process with its configuration and data folders
 * redirected into a temporary home, and gathers its standard output and error into out and err.
 * start() installs childSetup, builds the environment and launches the program with
 * commonArguments appended. waitForLine and waitForOutput poll take() while the event loop runs,
 * and finish() waits for the end and interrupts a program that is still running. job() sits
 * between start and finish and answers each reset prompt by telling the simulator to reset.
 * answerAt and the public settings only take effect when they are set before start().
 */
#include "support/CliProcess.h"

#include "support/SimulatorProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zuvori::test {

CliProcess::CliProcess() {
    // The folder must exist before a test places comN links in it with linkPath, and before the
    // program starts and looks for them.
    QDir(home.path()).mkpath("config/zuvori-r5k9");
}

QString CliProcess::linkPath(int comNumber) const {
    return home.filePath(QString("config/zuvori-r5k9/com%1").arg(comNumber));
}

QString CliProcess::path(const QString& name) const {
    return home.filePath(name);
}

void CliProcess::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

void CliProcess::answerAt(const QString& terminal) {
    const QByteArray device = QFile::encodeName(terminal);
    // The device name is captured by value because the lambda runs in the forked child; if open
    // fails, the child keeps the standard input it inherited.
    childSetup = [device] {
        const int fd = ::open(device.constData(), O_RDWR);
        if (fd >= 0) ::dup2(fd, STDIN_FILENO);
    };
}

void CliProcess::start(const QStringList& arguments) {
    if (childSetup) process.setChildProcessModifier(childSetup);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    // This is inserted after the XDG entries, so a test can override the redirected folders.
    env.insert(extraEnvironment);
    process.setProcessEnvironment(env);
    // Cleared so that the counts in waitFor only see what this run has said.
    out.clear();
    err.clear();
    process.start(QStringLiteral(ZUVORI_CLI_PATH), arguments + commonArguments);
    // The result is not checked; a program that never started shows up later as not Running, so
    // waitFor returns false.
    process.waitForStarted(5000);
}

void CliProcess::take() {
    out += process.readAllStandardOutput();
    err += process.readAllStandardError();
}

bool CliProcess::waitFor(const QByteArray& said, const QString& text, int times, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        take();
        // This counts over everything collected since start, so for times = 2 the text has to
        // appear twice in all, not twice since the last poll.
        if (QString::fromUtf8(said).count(text) >= times) return true;
        if (process.state() != QProcess::Running) return false;
        // qWait processes events, so requests the test makes of a simulator are delivered while
        // the program runs.
        QTest::qWait(5);
    }
    return false;
}

bool CliProcess::waitForLine(const QString& text, int times, int timeoutMs) {
    return waitFor(err, text, times, timeoutMs);
}

bool CliProcess::waitForOutput(const QString& text, int times, int timeoutMs) {
    return waitFor(out, text, times, timeoutMs);
}

int CliProcess::finish(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (process.state() == QProcess::Running && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (process.state() == QProcess::Running) {
        // Ctrl-C lets the program close its port and release the port's lock; if it still has not
        // ended 5 s later, the result is -1.
        signal(SIGINT);
        process.waitForFinished(5000);
    }
    take();
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
               ? process.exitCode()
               : -1;
}

int CliProcess::run(const QStringList& arguments) {
    start(arguments);
    return finish();
}

int CliProcess::job(const QStringList& arguments, SimulatorProcess& module, int notices) {
    start(arguments);
    for (int n = 1; n <= notices; ++n) {
        // err keeps growing for the whole run, so the n-th prompt is detected as the prompt's n-th
        // occurrence; with notices = 2 the second loop waits for two reset lines in all.
        if (!waitForLine("Reset or power the module now...", n)) return -2;
        module.resetNotice();
        // After the last reset there is no next module, so no prompt is expected.
        if (n < notices && !waitForLine("Next module: connect and reset it", n)) return -3;
    }
    return finish();
}

void CliProcess::signal(int number) {
    ::kill(pid_t(process.processId()), number);
}

} // namespace zuvori::test
