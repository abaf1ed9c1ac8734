#include "serial/AdapterName.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace zuvori {

QString adapterName(const QString& device) {
    // A comN link names the device it points to.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QString located = canonical.isEmpty() ? device : canonical;
    QStringList parts{device};
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() != located) continue;
        for (const QString& known : {info.description(), info.manufacturer()})
            if (!known.isEmpty() && !parts.contains(known)) parts << known;
        if (!info.serialNumber().isEmpty()) parts << QStringLiteral("serial %1").arg(info.serialNumber());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace zuvori
