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
        // Closing discards what waited in either direction; the reply that was lost is
        // not asked for again.
        port_.close();
        if (!port_.reopen()) emit portLost();
        break;
    }
}

} // namespace zuvori
