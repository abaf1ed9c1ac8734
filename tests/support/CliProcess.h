#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace zuvori::test {

class SimulatorProcess;

// zuvori-r5k9-cli as a child process, as an installer runs it, with a home of its own:
// the comN links in its configuration folder, its history in its data folder, the files
// a test hands it beside them. Collects what it says and how it ends. A test that uses it
// builds the program first (add_dependencies in tests/CMakeLists.txt).
class CliProcess {
public:
    CliProcess();

    QTemporaryDir home;
    QProcess process;
    QByteArray out, err; // what the run started last has said so far
    // Set before start(): more of the program's environment; arguments given after every
    // command's own (a --history, say); what runs in the program's process before it
    // starts (to set its limits or its standard input).
    QProcessEnvironment extraEnvironment;
    QStringList commonArguments;
    std::function<void()> childSetup;

    QString linkPath(int comNumber) const;
    QString path(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    // Standard input from this terminal, where a test types the operator's answers.
    void answerAt(const QString& terminal);

    void start(const QStringList& arguments);
    // Waits until standard error (where the program talks to the operator) or standard
    // output has said `text` `times` times in all; false once the program has ended
    // without saying it. The event loop runs meanwhile, so that what the test asks of a
    // simulator reaches it.
    bool waitForLine(const QString& text, int times = 1, int timeoutMs = 40000);
    bool waitForOutput(const QString& text, int times = 1, int timeoutMs = 40000);
    // Waits for the end; a program still running then gets a Ctrl-C, so that it closes
    // its port (and the port's lock) on the way out. The exit code, or -1 when it
    // crashed or would not end.
    int finish(int timeoutMs = 60000);
    int run(const QStringList& arguments);
    // A job on a port whose module resets `notices` times, each when the program asks for
    // it; -2 when the program did not ask for a reset, -3 when it did not ask for the
    // next module.
    int job(const QStringList& arguments, SimulatorProcess& module, int notices = 1);
    void signal(int number);

private:
    void take();
    bool waitFor(const QByteArray& said, const QString& text, int times, int timeoutMs);
};

} // namespace zuvori::test
