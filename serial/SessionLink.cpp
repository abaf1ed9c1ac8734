/*
 * Connects a SerialPort to a ModuleSession: port bytes, line interruptions, port loss, timer ticks
 * and operator calls each become one session input through drive. drive then sends the session's
 * frames to the port, switches its timers and passes its events on. The protocol state lives in
 * the session, while this code carries out what the session outputs. Timers are built once in the
 * constructor and looked up by SessionTimer afterwards.
 */
#include "serial/SessionLink.h"

#include "serial/LinkTimer.h"
#include "serial/SerialPort.h"

namespace zuvori {

SessionLink::SessionLink(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
    // drive and timer() look timers up with at, which throws for a SessionTimer not listed here.
    const std::pair<SessionTimer, QString> names[] = {
        {SessionTimer::ReadRequest, QStringLiteral("ReadRequest")},
        {SessionTimer::ResetWindow, QStringLiteral("ResetWindow")},
        {SessionTimer::WritePace, QStringLiteral("WritePace")},
        {SessionTimer::ReplyTimeout, QStringLiteral("ReplyTimeout")},
        {SessionTimer::AckTimeout, QStringLiteral("AckTimeout")}};
    for (const auto& [which, name] : names) {
        // Until the session first starts it, a timer shows how the session runs it.
        const TimerSetting setting = timerSetting(which);
        timers_[which] = new LinkTimer(name, setting.intervalMs, setting.once, this);
    }
    for (const auto& [which, timer] : timers_) {
        connect(timer, &LinkTimer::tick, this, [this, which = which] {
            // A write-pace tick carries the parameters as values_ returns them at that tick; with
            // no source set, it reaches the session as an ordinary timerFired.
            if (which == SessionTimer::WritePace && values_)
                drive([shown = values_()](ModuleSession& s) { s.writeTick(shown); });
            else
                drive([which](ModuleSession& s) { s.timerFired(which); });
        });
    }
    connect(&port_, &SerialPort::received, this, [this](const QByteArray& bytes) {
        // Watchers get the raw bytes before the session handles them, so bytesReceived comes
        // before any frame or event those bytes produce.
        emit bytesReceived(bytes);
        receive(bytes);
    });
    connect(&port_, &SerialPort::lineInterrupted, this,
            [this] { drive([](ModuleSession& s) { s.lineInterrupted(); }); });
    connect(&port_, &SerialPort::portLost, this, [this] { portLost(); });
}

void SessionLink::lineOpened() {
    drive([](ModuleSession& s) { s.lineOpened(); });
}

void SessionLink::portLost() {
    drive([](ModuleSession& s) { s.portLost(); });
}

void SessionLink::otherModule() {
    drive([](ModuleSession& s) { s.otherModule(); });
}

void SessionLink::receive(const QByteArray& bytes) {
    drive([&bytes](ModuleSession& s) { s.receive(bytes); });
}

void SessionLink::program() {
    drive([](ModuleSession& s) { s.program(); });
}

void SessionLink::active() {
    drive([](ModuleSession& s) { s.active(); });
}

void SessionLink::read() {
    drive([](ModuleSession& s) { s.read(); });
}

void SessionLink::clear() {
    drive([](ModuleSession& s) { s.clear(); });
}

void SessionLink::compare() {
    drive([](ModuleSession& s) { s.compare(); });
}

void SessionLink::write(const ParameterValues& shown) {
    drive([&shown](ModuleSession& s) { s.write(shown); });
}

void SessionLink::refusalClosed() {
    drive([](ModuleSession& s) { s.refusalClosed(); });
}

// The input runs first and takeOutput after it, so what one input produced is carried out here
// together: frames, then timers, then events.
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
            timer->setRunning(request.intervalMs, request.once);
            timer->setEnabled(true);
            break;
        case TimerAction::Restart:
            timer->setRunning(request.intervalMs, request.once);
            timer->restart();
            break;
        }
    }
    // One signal per input, with its events in order; none when the input produced none.
    if (!output.events.isEmpty()) emit eventsReady(output.events);
}

} // namespace zuvori
