#pragma once

#include "serial/SerialPort.h"

#include <QObject>
#include <functional>

namespace zuvori {

// Sorts the port's events: received bytes go to the receive engine, a line error
// closes and at once reopens the port, everything else is ignored. Nothing here is
// ever shown to the operator.
class CommDispatcher : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QByteArray&)>;

    CommDispatcher(SerialPort& port, Receiver receiver, QObject* parent = nullptr);

    void OnComm(int code);

signals:
    // A line error closed and reopened the port: whatever was queued in either
    // direction is gone, so a read or write running over the line is broken.
    void lineInterrupted();
    // The reopen after a line error failed (the device went away); the port is closed.
    void portLost();

private:
    SerialPort& port_;
    Receiver receiver_;
};

} // namespace zuvori
