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

    // One input to the session, then its output carried out.
    void drive(const std::function<void(ModuleSession&)>& input);

signals:
    // What one input gave to show, in order.
    void eventsReady(const QList<SessionEvent>& events);
    // What went over the line, for whoever watches it.
    void frameSent(const QByteArray& frame);
    void bytesReceived(const QByteArray& bytes);

private:
    SerialPort& port_;
    ModuleSession session_;
    std::map<SessionTimer, LinkTimer*> timers_;
    std::function<ParameterValues()> values_;
};

} // namespace zuvori
