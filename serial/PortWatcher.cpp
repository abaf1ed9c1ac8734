#include "serial/PortWatcher.h"

#include <QTimer>
#include <algorithm>

namespace zuvori {

namespace {
constexpr int kLookEveryMs = 1000;

// The same device with the same adapter on it, whichever COM number leads there. The
// system may list a new device a moment before it has read the adapter's words: words
// known on one look and not on the other are still the same adapter.
bool sameAdapter(const ListedPort& a, const ListedPort& b) {
    return a.device == b.device && (a.adapter == b.adapter || a.adapter.isEmpty() || b.adapter.isEmpty());
}

// Each device present once, with the first COM number that leads to it.
QList<ListedPort> presentDevices(const QList<ListedPort>& ports) {
    QList<ListedPort> present;
    for (const ListedPort& port : ports) {
        if (!port.present) continue;
        const bool seen = std::any_of(present.cbegin(), present.cend(),
                                      [&](const ListedPort& other) { return other.device == port.device; });
        if (!seen) present << port;
    }
    return present;
}

bool anySame(const QList<ListedPort>& ports, const ListedPort& port) {
    return std::any_of(ports.cbegin(), ports.cend(),
                       [&](const ListedPort& other) { return sameAdapter(other, port); });
}
} // namespace

QList<PortChange> portChanges(const QList<ListedPort>& before, const QList<ListedPort>& after) {
    const QList<ListedPort> was = presentDevices(before);
    const QList<ListedPort> is = presentDevices(after);
    QList<PortChange> changes;
    for (const ListedPort& port : was)
        if (!anySame(is, port)) changes.append({PortChange::Kind::PulledOut, port});
    for (const ListedPort& port : is)
        if (!anySame(was, port)) changes.append({PortChange::Kind::PluggedIn, port});
    return changes;
}

PortWatcher::PortWatcher(QString linkFolder, QObject* parent)
    : QObject(parent), linkFolder_(std::move(linkFolder)) {}

PortWatcher::~PortWatcher() {
    thread_.quit();
    thread_.wait();
}

void PortWatcher::start() {
    if (thread_.isRunning()) return;
    // The timer lives on the looking thread and goes with it.
    auto* timer = new QTimer;
    timer->setInterval(kLookEveryMs);
    timer->moveToThread(&thread_);
    auto look = [this, folder = linkFolder_] {
        QList<ListedPort> now = listedPorts(folder);
        QMetaObject::invokeMethod(
            this, [this, now = std::move(now)]() mutable { take(std::move(now)); }, Qt::QueuedConnection);
    };
    // The first look a moment after the start, not while the window is being built.
    connect(&thread_, &QThread::started, timer, qOverload<>(&QTimer::start));
    connect(timer, &QTimer::timeout, timer, look);
    connect(&thread_, &QThread::finished, timer, &QObject::deleteLater);
    thread_.start(QThread::LowPriority);
}

void PortWatcher::take(QList<ListedPort> now) {
    if (looked_ && now == ports_) return;
    const QList<PortChange> changes = looked_ ? portChanges(ports_, now) : QList<PortChange>();
    ports_ = std::move(now);
    looked_ = true;
    emit changed(changes);
}

} // namespace zuvori
