#include "serial/SerialPort.h"

#include "serial/PortNames.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace zuvori {

namespace {
// The folders a lock file for a serial device is kept in (LCK..name, the device's path
// below /dev with "/" as "_"), the platform's own first.
QStringList lockFolders() {
    return {
        QStringLiteral("/var/lock"),       QStringLiteral("/run/lock"),
        QStringLiteral("/etc/locks"),      QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

QString lockFileName(QString path) {
    if (path.startsWith(QLatin1String("/dev/"))) path.remove(0, 5);
    return QStringLiteral("LCK..") + path.replace(QLatin1Char('/'), QLatin1Char('_'));
}

// The process that a lock file for `device` (by the path given or the one it leads to)
// names, when that process is running and is not this one; 0 when there is none.
qint64 lockHolder(const QString& device) {
    QStringList names{lockFileName(device)};
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.isEmpty() && target != device) names << lockFileName(target);
    for (const QString& folder : lockFolders())
        for (const QString& name : names) {
            QFile lock(QDir(folder).filePath(name));
            if (!lock.open(QIODevice::ReadOnly)) continue;
            // The first line holds the process number, in text (possibly padded).
            bool ok = false;
            const qint64 pid = lock.readLine(32).trimmed().toLongLong(&ok);
            if (!ok || pid <= 0 || pid == ::getpid()) continue;
            if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) return pid;
        }
    return 0;
}
} // namespace

SerialPort::SerialPort(QString linkFolder, QObject* parent)
    : QObject(parent), linkFolder_(std::move(linkFolder)) {
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit received(readAll()); });
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::platformReported);
}

void SerialPort::setPortNumber(int portNumber) {
    if (!isOpen()) portNumber_ = portNumber;
}

QString SerialPort::deviceName() const {
    return deviceForPort(portNumber_, linkFolder_);
}

bool SerialPort::open() {
    openedByPath_ = false;
    return openDevice(deviceName());
}

bool SerialPort::openPath(const QString& device) {
    openedByPath_ = true;
    return openDevice(device);
}

bool SerialPort::reopen() {
    return openDevice(openedDevice_.isEmpty() ? deviceName() : openedDevice_);
}

bool SerialPort::openDevice(const QString& device) {
    if (isOpen()) return true;
    port_.setPortName(device);
    port_.setBaudRate(QSerialPort::Baud19200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    errorPending_ = false;
    opening_ = true;
    const bool opened = port_.open(QIODevice::ReadWrite);
    opening_ = false;
    if (!opened) {
        // Refused although the device itself is ours to use: the platform says the same
        // when another program holds the port (a lock file naming a running process, or
        // the line opened for exclusive use) as when the lock file cannot be written.
        PortLock lock = PortLock::NotAsked;
        qint64 holder = 0;
        if (port_.error() == QSerialPort::PermissionError &&
            ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0) {
            holder = lockHolder(device);
            const bool exclusive = port_.errorString() == QString::fromLocal8Bit(std::strerror(EBUSY));
            lock = holder > 0 || exclusive ? PortLock::HeldElsewhere : PortLock::NotLockable;
        }
        openFailure_ = openFailureText(openedByPath_ ? 0 : portNumber_, device, port_.error(),
                                       port_.errorString(), lock, holder);
        port_.clearError();
        return false;
    }
    openFailure_.clear();
    openedDevice_ = device;
    lineUp_ = true;
    return true;
}

void SerialPort::close() {
    lineUp_ = false;
    errorPending_ = false;
    if (!isOpen()) return;
    port_.clear();
    port_.close();
    port_.clearError();
}

bool SerialPort::write(const QByteArray& bytes) {
    if (!isOpen()) return false;
    return port_.write(bytes) == bytes.size();
}

bool SerialPort::waitUntilSent(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (isOpen() && port_.bytesToWrite() > 0 && !deadline.hasExpired())
        port_.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
    return !isOpen() || port_.bytesToWrite() == 0;
}

QByteArray SerialPort::readAll() {
    return isOpen() ? port_.readAll() : QByteArray();
}

namespace {
// Which platform reports are line errors: read, write, resource (the device went away)
// and unknown errors. Open failures belong to open(). NoError comes with every open, and
// a pseudo-terminal answers modem-line requests with UnsupportedOperationError: neither
// says anything about the line.
bool isLineError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnknownError:
        return true;
    default:
        return false;
    }
}
} // namespace

void SerialPort::platformReported(QSerialPort::SerialPortError error) {
    if (!isLineError(error) || errorPending_ || opening_ || !lineUp_) return;
    errorPending_ = true;
    // Recovered from the event loop, not from inside the port's own notification.
    // QSerialPort closes itself on a resource error; the recovery still runs, so the
    // window learns of it.
    QTimer::singleShot(0, this, [this] {
        if (errorPending_) recoverFromLineError();
    });
}

void SerialPort::recoverFromLineError() {
    errorPending_ = false;
    // A port that was never opened, or that the operator closed, has no line to
    // recover: reopening would bring up a device nobody chose.
    if (!lineUp_) return;
    // Closing discards what waited in either direction. The platform may already have
    // closed the device; close() still ends the line, so a failed reopen stays closed
    // and raises nothing further.
    close();
    if (reopen())
        emit lineInterrupted();
    else
        emit portLost();
}

QString openFailureText(int portNumber, const QString& device, QSerialPort::SerialPortError error,
                        const QString& description, PortLock lock, qint64 holder) {
    const QString port = portNumber > 0 ? QStringLiteral("COM %1 (%2)").arg(portNumber).arg(device) : device;
    if (lock == PortLock::HeldElsewhere)
        return QStringLiteral("%1 is in use by another program%2: close that program, or choose another port "
                              "(%3).")
            .arg(port, holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString(), description);
    if (lock == PortLock::NotLockable)
        return QStringLiteral(
                   "%1 could not be locked or opened: %2.\n\nNo running program holds a lock on it: "
                   "check that its lock file can be written (in /var/lock, or the temporary folder "
                   "where that cannot be written) and that the disk is not full.")
            .arg(port, description);
    QString text = QStringLiteral("%1 could not be opened: %2.").arg(port, description);
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        text += QStringLiteral(
            "\n\nCheck that the cable or USB adapter is plugged in, or pick another COM port.");
        break;
    case QSerialPort::PermissionError:
        text += QStringLiteral("\n\nSerial ports belong to the \"dialout\" group: add your user to it "
                               "(sudo adduser $USER dialout), then log out and in again. "
                               "Another program may also be holding the port.");
        break;
    case QSerialPort::OpenError:
        text += QStringLiteral("\n\nThe port is already open.");
        break;
    default:
        break;
    }
    return text;
}

} // namespace zuvori
