#pragma once

#include <QByteArray>
#include <functional>
#include <sys/resource.h>

namespace zuvori::test {

// Runs a piece of work in a forked child, so that a call that blocks (opening a FIFO)
// fails the test instead of hanging it, and so that limits set for the work stay there.
class BoundedChild {
public:
    struct Outcome {
        bool finished = false; // false: still running after the time allowed, and killed
        QByteArray said;       // what the work returned
    };
    static Outcome run(const std::function<QByteArray()>& work, int timeoutMs = 10000);

    // For the work in a child: files grow to `bytes` at most, as on a full disk; a write
    // beyond fails (EFBIG) instead of ending the process.
    static void limitFileSize(qint64 bytes);
};

// The same limit on this process for as long as it lives, for what cannot run in a
// forked child (a window); the limit before is restored after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*handlerBefore_)(int) = nullptr;
};

} // namespace zuvori::test
