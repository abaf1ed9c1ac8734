#pragma once

#include "model/ParameterValues.h"
#include "protocol/ModuleSession.h"

#include <QList>
#include <QObject>
#include <functional>
#include <map>

namespace zuvori {

class LinkTimer;
class SerialPort;

// Runs a module session over a port: what the port says goes into the session, the
// frames the session gives go to the port, its timers run here, and its events are
// passed on for whoever shows them. Nothing here knows of a window.
class SessionLink : public QObject {
    Q_OBJECT
public:
    SessionLink(SerialPort& port, QObject* parent = nullptr);

    const ModuleSession& session() const { return session_; }
    LinkTimer* timer(SessionTimer which) const { return timers_.at(which); }

    // What the write ticks send: the parameters as they stand at each tick.
    void setValuesSource(std::function<ParameterValues()> source) { values_ = std::move(source); }

    // The session's inputs from the port and the operator, each one carried out at
    // once: the frames it gives go to the port, its timers are switched, its events
    // passed on. The timers' ticks and what the port says come in by themselves.
    void lineOpened();
    void portLost();
    void otherModule();
    void receive(const QByteArray& bytes);
    void program();
    void active();
    void read();
    void clear();
    void compare();
    void write(const ParameterValues& shown);
    void refusalClosed();

signals:
    // What one input gave to show, in order.
    void eventsReady(const QList<SessionEvent>& events);
    // What went over the line, for whoever watches it.
    void frameSent(const QByteArray& frame);
    void bytesReceived(const QByteArray& bytes);

private:
    // One input to the session, then its output carried out.
    void drive(const std::function<void(ModuleSession&)>& input);

    SerialPort& port_;
    ModuleSession session_;
    std::map<SessionTimer, LinkTimer*> timers_;
    std::function<ParameterValues()> values_;
};

} // namespace zuvori
