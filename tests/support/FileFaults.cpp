/*
 * BoundedChild forks a child that runs the work and writes the bytes it returns into a pipe. The
 * parent reads the pipe until the child closes it, or kills the child once the time is up.
 * FileSizeLimit puts the same file-size limit on the current process and restores the old limit
 * and signal handler when it is destroyed.
 */
#include "support/FileFaults.h"

#include <QElapsedTimer>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zuvori::test {

BoundedChild::Outcome BoundedChild::run(const std::function<QByteArray()>& work, int timeoutMs) {
    int channel[2];
    if (::pipe(channel) != 0) qFatal("pipe");
    const pid_t child = ::fork();
    if (child < 0) qFatal("fork");
    // The child writes every byte, exiting with 2 on a failed write; _exit skips the exit handlers
    // and destructors the child inherited from the parent.
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray said = work();
        qsizetype at = 0;
        while (at < said.size()) {
            const ssize_t n = ::write(channel[1], said.constData() + at, size_t(said.size() - at));
            if (n <= 0) ::_exit(2);
            at += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!ended && clock.elapsed() < timeoutMs) {
        pollfd wait{channel[0], POLLIN, 0};
        // Each poll waits for the remaining time, at least 1 ms; after a timeout or an
        // interruption the loop goes round again and the clock decides.
        if (::poll(&wait, 1, int(qMax<qint64>(1, timeoutMs - clock.elapsed()))) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(channel[0], chunk, sizeof chunk);
        // A read of 0 or less ends reading: the child has closed its end of the pipe.
        if (n > 0)
            outcome.said.append(chunk, n);
        else
            ended = true;
    }
    ::close(channel[0]);
    // The child is killed only when the pipe never closed; waitpid then reaps it in either case.
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that closed the pipe but exited with 2 after a failed write also counts as not
    // finished.
    outcome.finished = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

void BoundedChild::limitFileSize(qint64 bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) qFatal("setrlimit");
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // The old handler is kept so the destructor can put it back.
    handlerBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = rlim_t(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) qFatal("setrlimit");
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handlerBefore_);
}

} // namespace zuvori::test
