#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace zuvori {

// The COM port the module is wired to: 19200 baud, 8 data bits, no parity, 1 stop bit,
// no flow control, raw bytes both ways. Everything the line does arrives as one
// signal with an event code (see CommEvents.h), on the window's thread.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QString linkFolder, QObject* parent = nullptr);

    int portNumber() const { return portNumber_; }
    // Chooses the device for the next open; ignored while open.
    void setPortNumber(int portNumber);

    bool isOpen() const { return port_.isOpen(); }
    // Opened by us and not closed by us since, even if the platform has dropped it.
    bool isLineUp() const { return lineUp_; }
    // On failure the port stays closed and openFailure() says why, naming the device.
    bool open();
    // Opens the device that was last opened again, whatever its COM number now leads to.
    bool reopen();
    // Whatever waits in either direction is discarded. Also ends a line that the
    // platform has already closed after an error.
    void close();
    QString openFailure() const { return openFailure_; }
    QString deviceName() const;

    // Queues bytes without waiting for them to leave; false when the port is closed.
    bool write(const QByteArray& bytes);
    // Every byte received so far, possibly none.
    QByteArray readAll();

signals:
    void commEvent(int code);

private:
    bool openDevice(const QString& device);
    void onError(QSerialPort::SerialPortError error);

    QString linkFolder_;
    int portNumber_ = 1;
    QSerialPort port_;
    QString openFailure_;
    QString openedDevice_;
    // A vanished device makes the platform report the same error in a tight loop;
    // it reaches the window as one event.
    bool errorPending_ = false;
    // Errors raised inside QSerialPort::open belong to the open, which reports them
    // itself; a line that never came up has no line error to recover from.
    bool opening_ = false;
    bool lineUp_ = false;
};

// What the operator reads when a port cannot be opened: the platform's description,
// the device, and the way out where there is a usual one.
QString openFailureText(int portNumber, const QString& device, QSerialPort::SerialPortError error,
                        const QString& description);

} // namespace zuvori
