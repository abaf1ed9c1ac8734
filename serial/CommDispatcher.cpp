#include "serial/CommDispatcher.h"

#include "serial/CommEvents.h"

namespace zuvori {

CommDispatcher::CommDispatcher(SerialPort& port, Receiver receiver, QObject* parent)
    : QObject(parent), port_(port), receiver_(std::move(receiver)) {
    connect(&port_, &SerialPort::commEvent, this, &CommDispatcher::OnComm);
}

void CommDispatcher::OnComm(int code) {
    switch (comm::classify(code)) {
    case comm::Class::Receive: {
        const QByteArray received = port_.readAll();
        receiver_(received);
        break;
    }
    case comm::Class::Send:
    case comm::Class::StatusChange:
        break;
    case comm::Class::Error:
        // A port that was never opened, or that the operator closed, has no line to
        // recover: reopening would bring up a device nobody chose.
        if (!port_.isLineUp()) break;
        // Closing discards what waited in either direction. The platform may already
        // have closed the device; close() still ends the line, so a failed reopen stays
        // closed and raises nothing further.
        port_.close();
        if (port_.reopen())
            emit lineInterrupted();
        else
            emit portLost();
        break;
    }
}

} // namespace zuvori
