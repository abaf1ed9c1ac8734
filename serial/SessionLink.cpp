#include "serial/SessionLink.h"

#include "serial/LinkTimer.h"
#include "serial/SerialPort.h"

namespace zuvori {

SessionLink::SessionLink(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
    timers_[SessionTimer::ReadRequest] =
        new LinkTimer(QStringLiteral("ReadRequest"), kReadRequestTickMs, this);
    timers_[SessionTimer::ResetWindow] = new LinkTimer(QStringLiteral("ResetWindow"), kResetWindowMs, this);
    timers_[SessionTimer::WritePace] = new LinkTimer(QStringLiteral("WritePace"), kWritePaceMs, this);
    timers_[SessionTimer::ReplyTimeout] =
        LinkTimer::timeout(QStringLiteral("ReplyTimeout"), kReplyTimeoutMs, this);
    timers_[SessionTimer::AckTimeout] = LinkTimer::timeout(QStringLiteral("AckTimeout"), kAckTimeoutMs, this);
    for (const auto& [which, timer] : timers_) {
        connect(timer, &LinkTimer::tick, this, [this, which = which] {
            if (which != SessionTimer::WritePace)
                drive([which](ModuleSession& s) { s.timerFired(which); });
            else if (values_)
                drive([shown = values_()](ModuleSession& s) { s.writeTick(shown); });
        });
    }
    connect(&port_, &SerialPort::received, this, [this](const QByteArray& bytes) {
        emit bytesReceived(bytes);
        drive([&bytes](ModuleSession& s) { s.receive(bytes); });
    });
    connect(&port_, &SerialPort::lineInterrupted, this,
            [this] { drive([](ModuleSession& s) { s.lineInterrupted(); }); });
    connect(&port_, &SerialPort::portLost, this, [this] { drive([](ModuleSession& s) { s.portLost(); }); });
}

void SessionLink::drive(const std::function<void(ModuleSession&)>& input) {
    input(session_);
    const SessionOutput output = session_.takeOutput();
    // A frame the port refuses is not lost silently: the port reports the line error
    // that refused it, and the session hears of it through lineInterrupted or portLost.
    for (const QByteArray& frame : output.frames)
        if (port_.write(frame)) emit frameSent(frame);
    for (const TimerRequest& request : output.timers) {
        LinkTimer* timer = timers_.at(request.timer);
        switch (request.action) {
        case TimerAction::Stop:
            timer->setEnabled(false);
            break;
        case TimerAction::Start:
            timer->setEnabled(true);
            break;
        case TimerAction::Restart:
            timer->restart();
            break;
        }
    }
    if (!output.events.isEmpty()) emit eventsReady(output.events);
}

} // namespace zuvori
