#pragma once

#include "history/JobHistory.h"
#include "protocol/SessionOutput.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zuvori {

class SerialPort;
class SessionLink;

// The window's jobs in the history: each read, write and comparison the session ends
// leaves one record. A history that cannot be written is said once; the job stands.
class WindowHistory : public QObject {
    Q_OBJECT
public:
    // `shown`: what the window shows, which a comparison compares with and a write sent.
    WindowHistory(SerialPort& port, SessionLink& link, std::function<ParameterValues()> shown,
                  const QString& location = QString(), QObject* parent = nullptr);

    void note(const QList<SessionEvent>& events);
    // The jobs from now on go to `location` (as HistoryStore takes it).
    void setLocation(const QString& location);

signals:
    // For the status bar (and standard error): the history could not be written.
    void warning(const QString& text);

private:
    void keep(const QString& job, const QString& verdict, const QList<ParameterDifference>& differences,
              const std::optional<ParameterValues>& module);

    SerialPort& port_;
    SessionLink& link_;
    std::function<ParameterValues()> shown_;
    std::unique_ptr<JobHistory> history_;
};

} // namespace zuvori
