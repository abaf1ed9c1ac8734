#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace zuvori::test {

// The simulated module (r5k9-sim) as a separate process on its own pseudo-terminal,
// linked where the tool looks for a COM number. Talks to it over its standard input.
class SimulatorProcess {
public:
    SimulatorProcess(const QString& linkPath, const QStringList& arguments);
    ~SimulatorProcess();

    bool isRunning() const { return process_.state() == QProcess::Running; }
    QString devicePath() const { return devicePath_; }

    void resetNotice();
    void hangUp();
    // Another module, fresh from the factory and with no faults, in place of this one.
    void swapModule();
    // What the module has seen and stores, as it reports it (empty when it has gone).
    QJsonObject report();
    int frames(const char* kind);
    QByteArray stored(int block);
    QByteArray received();

private:
    QString nextLine(const QString& prefix, int timeoutMs);

    QProcess process_;
    QString devicePath_;
    QByteArray output_;
};

} // namespace zuvori::test
