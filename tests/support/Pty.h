#pragma once

#include <QByteArray>
#include <QString>

namespace zuvori::test {

// A pseudo-terminal pair in raw mode. The tool opens the device path as its COM port;
// the test plays the module on the controller side.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return controller_ >= 0; }
    QString devicePath() const { return devicePath_; }
    int controllerFd() const { return controller_; }

    void write(const QByteArray& bytes);
    // What the tool has sent so far, without waiting.
    QByteArray readAvailable();
    // Collects what the tool sends until `count` bytes have come or `timeoutMs` passed,
    // running the event loop meanwhile.
    QByteArray readAtLeast(qsizetype count, int timeoutMs = 3000);
    // Hangs up: the tool's side then reads an error.
    void close();
    // Locks the device side: opening it fails from now on (as a port with no UART
    // behind it does), while an open already made keeps working.
    bool lock();

private:
    int controller_ = -1;
    QString devicePath_;
};

} // namespace zuvori::test
