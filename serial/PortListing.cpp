/*
 * Builds the list of ports a technician picks from and the text shown for each entry. listedPorts
 * asks the system only once. It lists COM 1 to 16 with their mapped devices, present or not, and
 * then appends, as COM 0, each listed device that no COM number leads to. listedName and
 * listedLine format an entry from its stored adapter words and ask the system nothing.
 */
#include "serial/PortListing.h"

#include "serial/AdapterName.h"
#include "serial/PortNames.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

namespace zuvori {

namespace {
// A link and the device it points to are one device.
QString sameDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

// A device file, or (on Windows, where COM5 is no file) a port the system lists.
bool isPresent(const QString& device, const QList<QSerialPortInfo>& listed) {
    if (QFileInfo::exists(device)) return true;
    for (const QSerialPortInfo& info : listed)
        if (info.portName() == device) return true;
    return false;
}
} // namespace

QList<ListedPort> listedPorts(const QString& linkFolder) {
    const QList<QSerialPortInfo> listed = QSerialPortInfo::availablePorts();
    QList<ListedPort> ports;
    QSet<QString> numbered;
    for (int n = 1; n <= 16; ++n) {
        const QString device = deviceForPort(n, linkFolder);
        const bool present = isPresent(device, listed);
        ports.append({n, device, present, present ? adapterWords(adapterFacts(device, listed)) : QString()});
        // Each COM device is recorded by its resolved path, present or not, so a listed device
        // that a comN link leads to is not listed again.
        numbered.insert(sameDevice(device));
    }
    for (const QSerialPortInfo& info : listed) {
        const QString device = info.systemLocation();
        // The port-name check covers Windows, where deviceForPort gives a bare name such as COM5
        // rather than the system location.
        if (numbered.contains(sameDevice(device)) || numbered.contains(info.portName())) continue;
        // Recording the device here keeps a device the system lists twice to one entry.
        numbered.insert(sameDevice(device));
        ports.append({0, device, true, adapterWords(adapterFacts(device, listed))});
    }
    return ports;
}

QString listedName(const ListedPort& port) {
    return adapterName(port.device, port.adapter);
}

QString listedLine(const ListedPort& port) {
    const QString presence = port.present ? QStringLiteral("present") : QStringLiteral("absent");
    if (port.com == 0) return QStringLiteral("%1 (%2)").arg(listedName(port), presence);
    return QStringLiteral("COM %1: %2 (%3)").arg(port.com).arg(listedName(port), presence);
}

} // namespace zuvori
