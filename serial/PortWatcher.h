#pragma once

#include "serial/PortListing.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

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
// another COM number leads to it now (a comN link made to it); another adapter on the
// same device is one pulled out and another plugged in.
QList<PortChange> portChanges(const QList<ListedPort>& before, const QList<ListedPort>& after);

// Serial adapters coming and going, and comN links made or removed. It looks at the
// ports once a second and compares what it sees with the look before. Looking is
// polling on purpose: Qt Serial Port announces no arrivals, each system has its own way
// to (udev on Linux, a window message on Windows), and a link made in the link folder is
// no device event anywhere; one look reads a few small system files.
class PortWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortWatcher(QString linkFolder, QObject* parent = nullptr);

    // The ports as the last look saw them.
    const QList<ListedPort>& ports() const { return ports_; }
    // Looks now, as the timer does.
    void look();

signals:
    // The ports differ from the last look; `changes` says which came and went (none
    // when only an absent port's device changed).
    void changed(const QList<PortChange>& changes);

private:
    QString linkFolder_;
    QList<ListedPort> ports_;
    QTimer timer_;
};

} // namespace zuvori
