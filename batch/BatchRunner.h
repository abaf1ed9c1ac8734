#pragma once

#include "batch/ModuleJob.h"
#include "batch/PortArgument.h"
#include "model/BatchRows.h"
#include "model/ProvisionLog.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

namespace zuvori {

class SerialPort;
class SessionLink;

// A batch of modules from a sites sheet, on one port or several at once. Each port runs
// its own module job: it waits for a module's reset notice, reads the module's identity
// (block 3), takes the next pending row, writes it, verifies it and returns the module to
// normal operation. A module whose object number a row of this batch has already been
// verified with is skipped (it was provisioned already). Every module's end is a line of
// the log, on the disk before the port takes the next module. A port lost ends only its
// own work; its row goes back to the pending rows. The batch ends when no row is left
// to take and no module is in hand, or when interrupted.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QList<PortArgument> ports;
        QString linkFolder;
        int waitSeconds = 60;
        QString version; // the tool's, for the log
    };
    // Where the runner's words go: progress and notes for the operator, and each
    // module's end (with the log's record) for whoever prints results.
    // A question for an operator at a terminal; the answer comes later, as the first
    // letter typed (lower case; empty for none).
    using Answered = std::function<void(QChar)>;
    using Ask = std::function<void(const QString& question, Answered answered)>;
    struct Output {
        std::function<void(const QString&)> say;
        std::function<void(const LogRecord&, const QString& outcome)> moduleEnded;
        // Nobody to ask: a module provisioned already is skipped, a failed one too.
        Ask ask;
        // Each module's job for a row of the sheet, as it ended (for the history).
        std::function<void(const ModuleJob::Result&, const SheetRow& row, const PortArgument& port)> jobEnded;
        // A row's module is being written: `blocks` of 21 sent so far (0 as it starts).
        std::function<void(const SheetRow&, int blocks)> writing;
    };

    BatchRunner(BatchRows& rows, const ProvisionLog& log, Settings settings, Output output,
                QObject* parent = nullptr);
    ~BatchRunner() override;

    // Opens every port; says why one cannot be opened and returns false (nothing sent).
    bool open();
    // A port someone else has opened and runs a session on (the window's), for this
    // batch alone instead of the ports of the settings. It stays open after the batch.
    void useOpenPort(const PortArgument& port, SerialPort& serial, SessionLink& link);
    void start();
    // Ctrl-C or a stop signal: every port's job ends, saying what it leaves in its module.
    void interrupt();

    // The port as lines and the log name it: "COM 3" or the device path.
    static QString portName(const PortArgument& port);

signals:
    // The batch has ended: 0 when every row is verified, 1 otherwise; when interrupted,
    // 5 if a module was interrupted during its write, 6 otherwise.
    void finished(int exitCode);

private:
    struct Port;
    void waitForModule(Port& port);
    void onIdentity(Port& port, const ParameterValues& identity);
    void onJobEnd(Port& port, const ModuleJob::Result& result);
    void writeRow(Port& port);
    void carryOn(Port& port);
    void ask(const QString& question, std::function<void(QChar)> answered);
    void logEnd(Port& port, const SheetRow& row, Verdict verdict, const QString& differed,
                const QString& outcome);
    void endIfDone();
    QString prefix(const Port& port) const;

    BatchRows& rows_;
    const ProvisionLog& log_;
    Settings settings_;
    Output output_;
    std::vector<std::unique_ptr<Port>> ports_;
    bool interrupting_ = false;
    bool interruptedWrite_ = false;
    bool ended_ = false;
    bool stopping_ = false; // the operator chose to quit: no port takes another row
    int questionsOpen_ = 0;
    std::optional<SheetRow> failedRow_; // the row of the job that has just ended, if it failed
};

} // namespace zuvori
