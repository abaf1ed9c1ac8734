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

// Exit codes of the command-line program.
enum ExitCode {
    kDone = 0,       // done, and verified where there is something to verify
    kDiffers = 1,    // the module holds something else than the file
    kBadInput = 2,   // bad arguments or file: nothing was sent
    kPortFailed = 3, // the port could not be opened or was lost
    kNoAnswer = 4,   // no module answered in time
};

// One module, start to end: waits for its reset notice, answers it with "Program" at
// once, then reads, writes or compares, and says how it went.
class ModuleJob : public QObject {
    Q_OBJECT
public:
    enum class Operation { Read, Write, Compare };

    struct Result {
        int exitCode = kDone;
        QString why;                            // for the operator, when not done
        ParameterValues module;                 // what the module was read to hold
        QList<ParameterDifference> differences; // file against module, after a write or in a comparison
        double seconds = 0;
        bool started = false; // the module answered the handshake and the operation began
    };

    ModuleJob(SerialPort& port, SessionLink& link, Operation operation, const ParameterValues& file,
              int waitSeconds, QObject* parent = nullptr);

    // The port is open: the wait for a reset notice begins.
    void start();

signals:
    void said(const QString& line); // progress, for standard error
    void progressed(int blocks);    // the progress bar's value, 0..21
    void finished(const ModuleJob::Result& result);

private:
    void onEvents(const QList<SessionEvent>& events);
    void finish(int exitCode, const QString& why = QString());

    SerialPort& port_;
    SessionLink& link_;
    Operation operation_;
    ParameterValues file_;
    QTimer noticeWait_;
    QElapsedTimer clock_;
    bool programSent_ = false;
    bool operationStarted_ = false;
    bool done_ = false;
    Result result_;
};

} // namespace zuvori
