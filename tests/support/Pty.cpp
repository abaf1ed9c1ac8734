/*
 * Opens a pseudo-terminal pair and keeps the controller descriptor. Through it the test writes
 * what the tool should read, and reads what the tool wrote to the device path. Every method checks
 * controller_ first, so after a failed construction or after close() writes do nothing and reads
 * return empty.
 */
#include "support/Pty.h"

#include <QDeadlineTimer>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zuvori::test {

Pty::Pty() {
    // Non-blocking, so a read with nothing waiting returns at once and readAvailable can stop
    // there instead of hanging.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
        ::close(fd);
        return;
    }
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        // Raw mode passes each byte through untouched, with no echo and no line editing.
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    controller_ = fd;
    devicePath_ = QString::fromLocal8Bit(ptsname(fd));
}

Pty::~Pty() {
    close();
}

void Pty::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (controller_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(controller_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EAGAIN && errno != EINTR)
            return;
    }
}

QByteArray Pty::readAvailable() {
    QByteArray bytes;
    char buffer[512];
    while (controller_ >= 0) {
        const ssize_t n = ::read(controller_, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    return bytes;
}

QByteArray Pty::readAtLeast(qsizetype count, int timeoutMs) {
    QByteArray bytes = readAvailable();
    QDeadlineTimer deadline(timeoutMs);
    // After the deadline this may return fewer than count bytes, and a read may also bring more
    // than count.
    while (bytes.size() < count && !deadline.hasExpired()) {
        QTest::qWait(5);
        bytes += readAvailable();
    }
    return bytes;
}

void Pty::close() {
    if (controller_ >= 0) ::close(controller_);
    controller_ = -1;
}

bool Pty::lock() {
    int locked = 1;
    return controller_ >= 0 && ::ioctl(controller_, TIOCSPTLCK, &locked) == 0;
}

} // namespace zuvori::test
