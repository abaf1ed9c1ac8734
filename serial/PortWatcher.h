#pragma once

#include "serial/PortListing.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

namespace zuvori {

// A port that came or went between two looks at the ports.
struct PortChange {
    enum class Kind { PluggedIn, PulledOut };
    Kind kind = Kind::PluggedIn;
    ListedPort port; // as it was seen while present

    bool operator==(const PortChange&) const = default;
};

// What came and went from `before` to `after`: first each device present before and
// not now, then each present now and not before, in listing order, each named with the
// first COM number that led or leads to it. A device that stays is no news even when
// another COM number leads to it now (a comN link made to it), or when the system has
// only now read its adapter's words; another adapter on the same device is one pulled
// out and another plugged in.
QList<PortChange> portChanges(const QList<ListedPort>& before, const QList<ListedPort>& after);

// Serial adapters coming and going, and comN links made or removed. Once started it
// looks at the ports once a second and compares what it sees with the look before.
// Looking is polling on purpose: Qt Serial Port announces no arrivals, each system has
// its own way to (udev on Linux, a window message on Windows), and a link made in the
// link folder is no device event anywhere. A look asks the system's device database
// (several milliseconds), so it runs on a thread of its own: the window's thread, which
// paces the frames of a write, never waits for it.
class PortWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortWatcher(QString linkFolder, QObject* parent = nullptr);
    ~PortWatcher() override;

    // Looks once a second, the first time a second from now.
    void start();
    // One look's ports: the first is where the watcher starts from, each later one is
    // compared with the one before.
    void take(QList<ListedPort> now);
    // The ports as the last look saw them; none before the first.
    const QList<ListedPort>& ports() const { return ports_; }

signals:
    // The ports differ from the last look (or this is the first); `changes` says which
    // came and went (none on the first look, or when only an absent port's device changed).
    void changed(const QList<PortChange>& changes);

private:
    QString linkFolder_;
    QList<ListedPort> ports_;
    bool looked_ = false;
    QThread thread_;
};

} // namespace zuvori
