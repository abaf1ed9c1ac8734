#include "serial/PortWatcher.h"

#include <algorithm>

namespace zuvori {

namespace {
constexpr int kLookEveryMs = 1000;

// The same device with the same adapter on it, whichever COM number leads there.
bool sameAdapter(const ListedPort& a, const ListedPort& b) {
    return a.device == b.device && a.adapter == b.adapter;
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
    : QObject(parent), linkFolder_(std::move(linkFolder)), ports_(listedPorts(linkFolder_)) {
    connect(&timer_, &QTimer::timeout, this, &PortWatcher::look);
    timer_.start(kLookEveryMs);
}

void PortWatcher::look() {
    QList<ListedPort> now = listedPorts(linkFolder_);
    if (now == ports_) return;
    const QList<PortChange> changes = portChanges(ports_, now);
    ports_ = std::move(now);
    emit changed(changes);
}

} // namespace zuvori
