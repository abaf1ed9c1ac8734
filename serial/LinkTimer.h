#pragma once

#include <QObject>
#include <QTimer>

namespace zuvori {

// A timer switched on and off like a window control: enabling one that already runs
// keeps its phase (QTimer::start would restart the interval), disabling stops it.
// How it runs (its interval, once or repeating) is what the session last asked for.
class LinkTimer : public QObject {
    Q_OBJECT
public:
    LinkTimer(const QString& name, int intervalMs, bool once, QObject* parent);

    bool isEnabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);
    // Starts the interval afresh.
    void restart() { timer_.start(); }
    int interval() const { return timer_.interval(); }
    // The interval and kind asked for; a timer already running keeps its phase.
    void setRunning(int intervalMs, bool once);

signals:
    void tick();

private:
    QTimer timer_;
};

} // namespace zuvori
