#pragma once

#include <QObject>
#include <QTimer>

namespace zuvori {

// A timer switched on and off like a window control: enabling one that already runs
// keeps its phase (QTimer::start would restart the interval), disabling stops it.
class LinkTimer : public QObject {
    Q_OBJECT
public:
    LinkTimer(const QString& name, int intervalMs, QObject* parent);
    // A time-out: fires once per start.
    static LinkTimer* timeout(const QString& name, int intervalMs, QObject* parent);

    bool isEnabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);
    // Starts the interval afresh.
    void restart() { timer_.start(); }
    int interval() const { return timer_.interval(); }

signals:
    void tick();

private:
    QTimer timer_;
};

} // namespace zuvori
