/*
 * Runs the module simulator as a child process with its standard error forwarded. It learns the
 * device path from the "device: " line the simulator prints, and sends it one-word commands on
 * standard input. report() asks for a JSON report and reads the line that carries it. frames,
 * stored and received each ask for a fresh report, pick one part and decode hex where the report
 * holds bytes.
 */
#include "support/SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTest>

namespace zuvori::test {

SimulatorProcess::SimulatorProcess(const QString& linkPath, const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(R5K9_SIM_PATH),
                   QStringList{"--quiet-start", "--link", linkPath} + arguments);
    if (!process_.waitForStarted(5000))
        qWarning("r5k9-sim did not start: %s", qPrintable(process_.errorString()));
    // The path is empty when the line does not come within 5 s or the process ends first.
    devicePath_ = nextLine(QStringLiteral("device: "), 5000);
}

SimulatorProcess::~SimulatorProcess() {
    if (isRunning()) {
        process_.write("quit\n");
        // The process is asked to quit first, and is killed if it is not gone within 2 s.
        if (!process_.waitForFinished(2000)) process_.kill();
    }
    process_.waitForFinished(2000);
}

QString SimulatorProcess::nextLine(const QString& prefix, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        output_ += process_.readAllStandardOutput();
        qsizetype end;
        while ((end = output_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(output_.left(end));
            output_.remove(0, end + 1);
            // Lines without the prefix are consumed and lost, while text after the returned line
            // stays in output_ for the next call.
            if (line.startsWith(prefix)) return line.mid(prefix.size());
        }
        if (deadline.hasExpired() || process_.state() != QProcess::Running) return QString();
        QTest::qWait(2);
    }
}

void SimulatorProcess::resetNotice() {
    process_.write("reset\n");
}

void SimulatorProcess::swapModule() {
    process_.write("swap\n");
}

void SimulatorProcess::hangUp() {
    process_.write("hangup\n");
}

QJsonObject SimulatorProcess::report() {
    if (!isRunning()) return {};
    process_.write("report\n");
    return QJsonDocument::fromJson(nextLine(QStringLiteral("report: "), 3000).toUtf8()).object();
}

int SimulatorProcess::frames(const char* kind) {
    // A kind the report lacks counts as 0.
    return report().value("frames").toObject().value(QLatin1String(kind)).toInt();
}

QByteArray SimulatorProcess::stored(int block) {
    return QByteArray::fromHex(
        report().value("eeprom").toObject().value(QString::number(block)).toString().toLatin1());
}

QByteArray SimulatorProcess::received() {
    return QByteArray::fromHex(report().value("received").toString().toLatin1());
}

} // namespace zuvori::test
