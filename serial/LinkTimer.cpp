#include "serial/LinkTimer.h"

namespace zuvori {

LinkTimer::LinkTimer(const QString& name, int intervalMs, QObject* parent) : QObject(parent) {
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LinkTimer::tick);
}

LinkTimer* LinkTimer::timeout(const QString& name, int intervalMs, QObject* parent) {
    auto* timer = new LinkTimer(name, intervalMs, parent);
    timer->timer_.setSingleShot(true);
    return timer;
}

void LinkTimer::setEnabled(bool enabled) {
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

} // namespace zuvori
