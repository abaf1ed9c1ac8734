#include "serial/PortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zuvori {

QString deviceForPort(int portNumber, const QString& linkFolder) {
#ifdef Q_OS_WIN
    Q_UNUSED(linkFolder);
    return QStringLiteral("COM%1").arg(portNumber);
#else
    if (!linkFolder.isEmpty()) {
        const QFileInfo link(QDir(linkFolder).filePath(QStringLiteral("com%1").arg(portNumber)));
        if (link.isSymLink() || link.exists()) {
            // Open the device itself, so its lock file is the one other programs use.
            // A link to nothing names what it points to, so the failure says what is missing.
            const QString target = link.canonicalFilePath();
            return target.isEmpty() ? link.symLinkTarget() : target;
        }
    }
    if (portNumber >= 1 && portNumber <= 4) return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
    if (portNumber >= 5 && portNumber <= 12) return QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 5);
    if (portNumber >= 13 && portNumber <= 16) return QStringLiteral("/dev/ttyACM%1").arg(portNumber - 13);
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

QString defaultLinkFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zuvori-r5k9"));
}

} // namespace zuvori
