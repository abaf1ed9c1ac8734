#include "serial/SerialPort.h"

#include "serial/PortNames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include <unistd.h>

namespace zuvori {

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
        // Refused although the device itself is ours to use: another program holds it (its
        // lock file, or the line opened for exclusive use).
        const bool held = port_.error() == QSerialPort::PermissionError &&
                          ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
        openFailure_ = openFailureText(openedByPath_ ? 0 : portNumber_, device, port_.error(),
                                       port_.errorString(), held);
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
                        const QString& description, bool heldElsewhere) {
    const QString port = portNumber > 0 ? QStringLiteral("COM %1 (%2)").arg(portNumber).arg(device) : device;
    if (heldElsewhere)
        return QStringLiteral("%1 is in use by another program: close that program, or choose another port "
                              "(%2).")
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
