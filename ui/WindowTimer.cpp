/*
 * Wraps a QTimer whose timeout is re-emitted as tick; timeout() makes a single-shot one, owned
 * through its parent.
 */
#include "ui/WindowTimer.h"

namespace zuvori {

WindowTimer::WindowTimer(const QString& name, int intervalMs, QObject* parent) : QObject(parent) {
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WindowTimer::tick);
}

WindowTimer* WindowTimer::timeout(const QString& name, int intervalMs, QObject* parent) {
    auto* timer = new WindowTimer(name, intervalMs, parent);
    timer->timer_.setSingleShot(true);
    return timer;
}

void WindowTimer::setEnabled(bool enabled) {
    // Starting only an inactive timer keeps a running one's phase.
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

} // namespace zuvori
