/*
 * Carries the simulated module's bytes over a pseudo-terminal it creates or over an opened serial
 * port, and emits received with whatever the far end sends. send files pieces into a queue ordered
 * by due time, and a 1 ms precise timer drives pump. Each pass of pump writes at most one piece,
 * or, when paced, only the bytes the pace credit allows. hangUp closes the descriptors and the
 * port, empties the queue and emits hungUp if anything was open; hangUpWhenSent defers that until
 * pump finds the queue empty.
 */
#include "SimulatorLine.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace r5k9sim {

namespace {
// A start bit, 8 data bits and a stop bit make 10 bits a byte, so 1920 bytes a second; 1000 µs
// between passes earns 1.92 bytes of credit.
constexpr double kBytesPerMicrosecond = 1920.0 / 1e6; // 19200 baud, 10 bits a byte
} // namespace

SimulatorLine::SimulatorLine(QObject* parent) : QObject(parent) {
    clock_.start();
    pump_.setTimerType(Qt::PreciseTimer);
    pump_.setInterval(1);
    connect(&pump_, &QTimer::timeout, this, &SimulatorLine::pump);
}

SimulatorLine::~SimulatorLine() {
    // Blocked first, so the hungUp that hangUp emits reaches no slot while this object is being
    // destroyed.
    blockSignals(true);
    hangUp();
}

bool SimulatorLine::openPty() {
    // Non-blocking, so readPty's loop and writeRaw stop on an empty or full buffer instead of
    // waiting. O_NOCTTY keeps the pty from becoming this process's controlling terminal.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
        error_ = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0) ::close(fd);
        return false;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        // Raw mode: bytes pass untranslated and unechoed. If tcgetattr fails, the settings are
        // left as they are.
        cfmakeraw(&settings);
        cfsetspeed(&settings, B19200);
        tcsetattr(fd, TCSANOW, &settings);
    }
    controller_ = fd;
    devicePath_ = QString::fromLocal8Bit(ptsname(fd));
    keepSlaveOpen_ = ::open(ptsname(fd), O_RDWR | O_NOCTTY | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SimulatorLine::readPty);
    return true;
}

bool SimulatorLine::openDevice(const QString& path) {
    serial_ = std::make_unique<QSerialPort>(path);
    serial_->setBaudRate(QSerialPort::Baud19200);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    if (!serial_->open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("cannot open %1: %2").arg(path, serial_->errorString());
        serial_.reset();
        return false;
    }
    devicePath_ = path;
    // A real port bypasses readPty: each readyRead hands everything buffered to received at once.
    connect(serial_.get(), &QSerialPort::readyRead, this, [this] { emit received(serial_->readAll()); });
    return true;
}

void SimulatorLine::readPty() {
    QByteArray bytes;
    char buffer[1024];
    // Drains until read returns 0 or fails (EAGAIN once empty), so one received signal carries all
    // that was waiting; EINTR retries.
    for (;;) {
        const ssize_t n = ::read(controller_, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    if (!bytes.isEmpty()) emit received(bytes);
}

void SimulatorLine::send(const QList<QByteArray>& pieces, int delayMs) {
    const qint64 due = clock_.elapsed() + delayMs;
    // Behind everything due no later, so that a late reply holds back nothing due before it.
    auto at = std::find_if(queue_.begin(), queue_.end(), [due](const Piece& p) { return p.dueMs > due; });
    for (const QByteArray& piece : pieces)
        if (!piece.isEmpty()) at = std::next(queue_.insert(at, {due, piece}));
    if (!pump_.isActive()) {
        // Restarting from credit 1 and the current time lets a paced line send one byte at once,
        // and an idle spell earns nothing.
        lastPumpUs_ = clock_.nsecsElapsed() / 1000;
        paceCredit_ = 1;
        pump_.start();
    }
    // An immediate pass, so a piece due now starts leaving without waiting for the first tick.
    pump();
}

qsizetype SimulatorLine::writeRaw(const QByteArray& bytes) {
    if (serial_) return serial_->write(bytes);
    if (controller_ < 0) return -1;
    qsizetype done = 0;
    // Loops over short writes and stops on EAGAIN, returning only what left. pump keeps the rest
    // in the piece for the next pass.
    while (done < bytes.size()) {
        const ssize_t n = ::write(controller_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return done;
}

// One piece per pass, so the far end sees separate chunks; when paced, only as many
// bytes as the line could have carried since the last pass.
void SimulatorLine::pump() {
    const qint64 nowUs = clock_.nsecsElapsed() / 1000;
    // Credit is capped at 4 bytes, so a late timer cannot release a burst: a 3000 µs gap would
    // earn 5.76 but gets 4.
    if (paced_) paceCredit_ = qMin(paceCredit_ + (nowUs - lastPumpUs_) * kBytesPerMicrosecond, 4.0);
    lastPumpUs_ = nowUs;
    // Due times are in milliseconds, so the microsecond clock is divided by 1000 for the
    // comparison.
    if (!queue_.isEmpty() && queue_.first().dueMs <= nowUs / 1000) {
        Piece& piece = queue_.first();
        qsizetype count = piece.bytes.size();
        // Truncates the credit: 1.92 allows 1 byte, and below 1 nothing is sent this pass.
        if (paced_) count = qMin(count, qsizetype(paceCredit_));
        if (count > 0) {
            const qsizetype written = writeRaw(piece.bytes.left(count));
            // A failed or zero write removes nothing, and the same bytes are tried on the next
            // pass.
            if (written > 0) {
                piece.bytes.remove(0, written);
                paceCredit_ -= double(written);
            }
            if (piece.bytes.isEmpty()) queue_.removeFirst();
        }
    }
    if (queue_.isEmpty()) {
        pump_.stop();
        // A hang-up asked for by hangUpWhenSent happens right after the last piece leaves.
        if (hangUpPending_) hangUp();
    }
}

void SimulatorLine::hangUpWhenSent() {
    hangUpPending_ = true;
    if (queue_.isEmpty()) hangUp();
}

void SimulatorLine::hangUp() {
    // Taken before closing, so a second hangUp emits no second hungUp.
    const bool wasOpen = controller_ >= 0 || serial_;
    notifier_.reset();
    if (keepSlaveOpen_ >= 0) ::close(keepSlaveOpen_);
    if (controller_ >= 0) ::close(controller_);
    keepSlaveOpen_ = -1;
    controller_ = -1;
    serial_.reset();
    queue_.clear();
    pump_.stop();
    if (wasOpen) emit hungUp();
}

} // namespace r5k9sim
