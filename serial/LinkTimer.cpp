#include "serial/LinkTimer.h"

namespace zuvori {

LinkTimer::LinkTimer(const QString& name, int intervalMs, bool once, QObject* parent) : QObject(parent) {
    setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    setRunning(intervalMs, once);
    connect(&timer_, &QTimer::timeout, this, &LinkTimer::tick);
}

void LinkTimer::setRunning(int intervalMs, bool once) {
    timer_.setSingleShot(once);
    // QTimer::setInterval restarts a running timer; one with the same interval keeps its phase.
    if (timer_.interval() != intervalMs) timer_.setInterval(intervalMs);
}

void LinkTimer::setEnabled(bool enabled) {
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

} // namespace zuvori
