#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

namespace r5k9sim {

// The module's end of the cable: its own pseudo-terminal pair, or a real serial device.
// Bytes leave piece by piece, each as its own chunk, optionally after a delay and at the
// pace of 19200 baud 8N1 (1920 bytes a second).
class SimulatorLine : public QObject {
    Q_OBJECT
public:
    SimulatorLine(QObject* parent = nullptr);
    ~SimulatorLine() override;

    bool openPty();                       // the device the tool opens is devicePath()
    bool openDevice(const QString& path); // a real serial port
    QString devicePath() const { return devicePath_; }
    QString error() const { return error_; }

    void setPaced(bool paced) { paced_ = paced; }

    // Sends the pieces after the delay (0: at once); pieces leave in the order they fall due.
    void send(const QList<QByteArray>& pieces, int delayMs);
    // Hangs up once what is queued has left.
    void hangUpWhenSent();
    void hangUp();

signals:
    void received(const QByteArray& bytes);
    void hungUp();

private:
    void pump();
    void readPty();
    qsizetype writeRaw(const QByteArray& bytes);

    struct Piece {
        qint64 dueMs;
        QByteArray bytes;
    };

    int controller_ = -1;
    int keepSlaveOpen_ = -1; // so the tool closing its port is no hang-up for us
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QSerialPort> serial_;
    QString devicePath_;
    QString error_;
    QList<Piece> queue_;
    QTimer pump_;
    QElapsedTimer clock_;
    bool paced_ = false;
    double paceCredit_ = 0;
    qint64 lastPumpUs_ = 0;
    bool hangUpPending_ = false;
};

} // namespace r5k9sim
