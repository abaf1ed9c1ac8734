#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace zuvori {

// The COM port the module is wired to: 19200 baud, 8 data bits, no parity, 1 stop bit,
// no flow control, raw bytes both ways. It says what the line did, on the window's
// thread: bytes came, the line was interrupted, or the port was lost. A line error
// closes the port and at once reopens the same device; nothing of that is shown to the
// operator here.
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
    // Opens a device by its path rather than by a COM number; a failure names the path alone.
    bool openPath(const QString& device);
    // Opens the device that was last opened again, whatever its COM number now leads to.
    bool reopen();
    // Whatever waits in either direction is discarded. Also ends a line that the
    // platform has already closed after an error.
    void close();
    QString openFailure() const { return openFailure_; }
    QString deviceName() const;
    // Where comN links are looked for.
    QString linkFolder() const { return linkFolder_; }

    // Queues bytes without waiting for them to leave; false when the port is closed.
    bool write(const QByteArray& bytes);
    // Waits, at most timeoutMs, until what was queued has been handed to the device, so
    // that a last frame is not discarded by closing the port; false if some is still queued.
    bool waitUntilSent(int timeoutMs);
    // What the platform reports about the port. A line error leads to the recovery
    // once control is back in the event loop, so whoever handles its signals may close
    // and reopen the port; one recovery however often the platform repeats the error.
    void platformReported(QSerialPort::SerialPortError error);
    // Closes the port and reopens the device that was open. Does nothing on a port
    // that was never opened or that the operator closed.
    void recoverFromLineError();

signals:
    void received(const QByteArray& bytes);
    // A line error closed and reopened the port: whatever was queued in either
    // direction is gone, so a read or write running over the line is broken.
    void lineInterrupted();
    // The reopen after a line error failed (the device went away); the port is closed.
    void portLost();

private:
    bool openDevice(const QString& device);
    QByteArray readAll();

    QString linkFolder_;
    int portNumber_ = 1;
    QSerialPort port_;
    QString openFailure_;
    QString openedDevice_;
    bool openedByPath_ = false;
    // A vanished device makes the platform report the same error in a tight loop;
    // it leads to one recovery.
    bool errorPending_ = false;
    // Errors raised inside QSerialPort::open belong to the open, which reports them
    // itself; a line that never came up has no line error to recover from.
    bool opening_ = false;
    bool lineUp_ = false;
};

// What the operator reads when a port cannot be opened: the platform's description,
// the device (after its COM number; 0: named by its path alone), and the way out where
// there is a usual one. A device that another program holds says so first (with the
// process, when its lock file names it); one whose lock cannot be taken although no
// program holds it says that instead.
enum class PortLock { NotAsked, HeldElsewhere, NotLockable };
QString openFailureText(int portNumber, const QString& device, QSerialPort::SerialPortError error,
                        const QString& description, PortLock lock = PortLock::NotAsked, qint64 holder = 0);

} // namespace zuvori
