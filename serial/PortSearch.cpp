/*
 * Lists the ports a module may be on and listens on all of them at once for its reset notice.
 * candidates lists each device once, by resolved path. start opens each candidate read-only at
 * 19200 baud, 8N1. The first read that holds the notice ends the search with found; the deadline
 * timer ends it with timedOut. Each ending goes through closeAll, which stops the timer and hands
 * every port to deleteLater, so a later start begins with nothing open.
 */
#include "serial/PortSearch.h"

#include "protocol/Frames.h"
#include "serial/PortNames.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>

namespace zuvori {

namespace {
// A link and the device it points to are one port.
QString sameDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}
} // namespace

QList<PortCandidate> PortSearch::candidates(const QString& linkFolder) {
    QList<PortCandidate> list;
    QSet<QString> seen;
    for (int n = 1; n <= 16; ++n) {
        const QString device = deviceForPort(n, linkFolder);
        // A comN link to a device already taken by a lower COM number is skipped, so the COM
        // numbers in the list can have gaps.
        if (seen.contains(sameDevice(device))) continue;
        seen.insert(sameDevice(device));
        list.append({n, device});
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        if (seen.contains(sameDevice(device))) continue;
        seen.insert(sameDevice(device));
        list.append({0, device});
    }
    return list;
}

PortSearch::PortSearch(QList<PortCandidate> candidates, QObject* parent)
    : QObject(parent), candidates_(std::move(candidates)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        closeAll();
        emit timedOut();
    });
}

PortSearch::~PortSearch() {
    closeAll();
}

void PortSearch::start(int timeoutMs) {
    closeAll();
    for (const PortCandidate& candidate : candidates_) {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(candidate.device);
        port->setBaudRate(QSerialPort::Baud19200);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        // When no port opens, only the deadline ends the search.
        if (!port->open(QIODevice::ReadOnly)) continue;
        QSerialPort* listened = port.get();
        connect(listened, &QSerialPort::readyRead, this, [this, listened, candidate] {
            const QByteArray bytes = listened->readAll();
            // The notice is looked for within a single read only. left(notice + 1) keeps the bytes
            // up to and including the one where the notice starts.
            const qsizetype notice = bytes.indexOf(frames::kResetNotice);
            if (notice < 0) return;
            // Closing before emitting means a handler finds nothing open and may start again at
            // once.
            closeAll();
            emit found(candidate, bytes.left(notice + 1));
        });
        // A port that goes away (an adapter pulled out) is no longer listened on.
        connect(listened, &QSerialPort::errorOccurred, this, [listened](QSerialPort::SerialPortError error) {
            // The closed port stays in ports_ until closeAll, so listening() still counts it.
            if (error == QSerialPort::ResourceError) listened->close();
        });
        ports_.emplace_back(candidate, std::move(port));
    }
    deadline_.start(timeoutMs);
}

void PortSearch::cancel() {
    closeAll();
}

void PortSearch::closeAll() {
    deadline_.stop();
    // Deleted later: this may run inside one of the ports' own signals.
    for (auto& [candidate, port] : ports_) {
        // Cutting the connections first means that no handler of this object runs for a port that
        // is about to be deleted.
        port->disconnect(this);
        port->close();
        port.release()->deleteLater();
    }
    ports_.clear();
}

} // namespace zuvori
