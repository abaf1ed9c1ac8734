#pragma once

#include "model/ParameterDifferences.h"
#include "model/ParameterValues.h"
#include "protocol/SessionOutput.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace zuvori {

class SerialPort;
class SessionLink;

// How a module's job ends; the command line returns it as its exit code.
enum ExitCode {
    kDone = 0,             // done, and verified where there is something to verify
    kDiffers = 1,          // the module holds something else than the file
    kBadInput = 2,         // bad arguments or file: nothing was sent
    kPortFailed = 3,       // the port could not be opened or was lost
    kNoAnswer = 4,         // no module answered in time
    kInterruptedWrite = 5, // stopped during a write: the module may hold part of the file
    kInterrupted = 6,      // stopped before anything was written
};

// One module, start to end: waits for its reset notice, answers it with "Program" at
// once, then reads, writes or compares, says how it went, and returns the module to
// normal operation with "Active" unless told to leave it in program mode.
class ModuleJob : public QObject {
    Q_OBJECT
public:
    enum class Operation { Read, Write, Compare };

    struct Result {
        int exitCode = kDone;
        QString why;                            // for the operator, when not done
        ParameterValues module;                 // what the module was read to hold, if moduleRead
        bool moduleRead = false;                // a read, comparison or read-back ran to its end
        QList<ParameterDifference> differences; // file against module, after a write or in a comparison
        double seconds = 0;
        bool started = false;     // the module answered the handshake and the operation began
        bool interrupted = false; // Ctrl-C or a stop signal ended it
        // Where the job left the module: "Active" sent (normal operation), or a word on
        // why it stays in program mode; empty when it never left normal operation.
        bool normalOperation = false;
        QString modeNote;
        // A batch left the module as it was after reading its identity (see
        // readIdentityFirst): nothing was written.
        bool skipped = false;
    };

    ModuleJob(SerialPort& port, SessionLink& link, Operation operation, const ParameterValues& file,
              int waitSeconds, bool stayInProgramMode, QObject* parent = nullptr);

    // The port is open: the wait for a reset notice begins.
    void start();
    // Ctrl-C or a stop signal: ends the job now, saying what it leaves in the module.
    void interrupt();
    // A write that reads the module's identity (block 3) first and says it with
    // identityRead, then waits: writeValues() writes, skipModule() leaves the module as
    // it is and ends the job. Set before start().
    void readIdentityFirst() { identityFirst_ = true; }
    void writeValues(const ParameterValues& values);
    void skipModule(const QString& why);
    bool isDone() const { return done_; }
    // The module has answered in program mode: the job no longer only waits.
    bool moduleAnswered() const { return operationStarted_; }

signals:
    void said(const QString& line); // progress, for standard error
    void progressed(int blocks);    // the progress bar's value, 0..21
    void finished(const ModuleJob::Result& result);
    // The module answered in program mode and its block 3 has come: Sys, RF and Obj.
    void identityRead(const ParameterValues& identity);

private:
    void onEvents(const QList<SessionEvent>& events);
    void finish(int exitCode, const QString& why = QString());
    void leaveProgramMode();
    void checkIdentity();

    SerialPort& port_;
    SessionLink& link_;
    Operation operation_;
    ParameterValues file_;
    bool stayInProgramMode_;
    QTimer noticeWait_;
    QElapsedTimer clock_;
    bool programSent_ = false;
    bool operationStarted_ = false;
    bool identityFirst_ = false;
    bool identityAwaited_ = false; // the identity is being read or its answer awaited
    bool identitySaid_ = false;
    bool confirmed_ = false; // program mode confirmed since the last reset notice
    bool done_ = false;
    Result result_;
};

} // namespace zuvori
