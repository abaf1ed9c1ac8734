#include "ui/WindowTimer.h"

namespace zuvori {

WindowTimer::WindowTimer(const QString& name, int intervalMs, QObject* parent) : QObject(parent) {
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WindowTimer::tick);
}

void WindowTimer::setEnabled(bool enabled) {
    if (enabled && !timer_.isActive()) timer_.start();
    if (!enabled) timer_.stop();
}

} // namespace zuvori
