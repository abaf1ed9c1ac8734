#include "model/WholeFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvori {

namespace {
QString failure(const QString& path, int error) {
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// What a file of this mode is, when it is no regular file.
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode)) return QStringLiteral("a character device");
    if (S_ISBLK(mode)) return QStringLiteral("a block device");
    if (S_ISDIR(mode)) return QStringLiteral("a directory");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

QString refusal(const QString& path, const QString& kind) {
    return QStringLiteral("%1 is %2, not a regular file").arg(path, kind);
}

// What stands at `name` when it is neither a regular file nor a link to one; empty
// when it is one or nothing is there.
QString irregularKind(const QByteArray& name) {
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) {
        if (::stat(name.constData(), &st) != 0) return QStringLiteral("a link to nothing");
        if (S_ISREG(st.st_mode)) return {};
    }
    return kindOf(st.st_mode);
}

// Closes a descriptor that has failed already; what close says then adds nothing.
void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Where a replaced file's bytes go first: a new name beside it, taken exclusively.
int createBeside(const QByteArray& target, mode_t mode, QByteArray& name, int& error) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
               ".part";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = errno;
    return -1;
}

// Every byte, or the reason why not.
int writeAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        at += n;
        left -= n;
    }
    return 0;
}

// The folder's entry for the renamed file goes to the disk too; a folder that cannot be
// synced (some file systems refuse) still holds the complete file under its name.
void syncFolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : slash == 0 ? QByteArray("/") : ".";
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}
} // namespace

QString notARegularFile(const QString& path) {
    const QString kind = irregularKind(QFile::encodeName(path));
    return kind.isEmpty() ? QString() : refusal(path, kind);
}

std::variant<QByteArray, QString> readWholeFile(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return failure(path, errno);
    if (!S_ISREG(st.st_mode)) return refusal(path, kindOf(st.st_mode));
    // Not blocking, in case a FIFO took the name since: opening one for reading then
    // returns at once, and what it is shows below.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failure(path, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        closeQuietly(fd);
        return S_ISREG(st.st_mode) ? failure(path, error) : refusal(path, kindOf(st.st_mode));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        closeQuietly(fd);
        return failure(path, error);
    }
    QByteArray bytes;
    const qint64 wanted = limit + 1;
    char chunk[16384];
    while (bytes.size() < wanted) {
        const ssize_t n = ::read(fd, chunk, size_t(qMin<qint64>(sizeof chunk, wanted - bytes.size())));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            closeQuietly(fd);
            return failure(path, error);
        }
        if (n == 0) break;
        bytes.append(chunk, n);
    }
    ::close(fd); // read-only: nothing of ours is lost whatever close says
    return bytes;
}

QString replaceWholeFile(const QString& path, const QByteArray& bytes, FileReaders readers) {
    if (const QString refused = notARegularFile(path); !refused.isEmpty()) return refused;
    QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    struct stat link {};
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The link stays; what it leads to is replaced.
        char resolved[PATH_MAX];
        if (!::realpath(target.constData(), resolved)) return failure(path, errno);
        target = resolved;
    }

    const bool ownerOnly = readers == FileReaders::OwnerOnly;
    QByteArray partName;
    int error = 0;
    int fd = createBeside(target, ownerOnly ? 0600 : 0666, partName, error);
    if (fd < 0) return failure(path, error);
    const auto giveUp = [&](int why) {
        closeQuietly(fd);
        ::unlink(partName.constData());
        return failure(path, why);
    };
    // A secret is the owner's from its first byte; anything else keeps the readers of
    // the file it replaces.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) return giveUp(errno);
    if (!ownerOnly && replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return giveUp(errno);
    if (const int why = writeAll(fd, bytes)) return giveUp(why);
    if (::fsync(fd) != 0) return giveUp(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return giveUp(errno);
    // Something else may have taken the name meanwhile: a FIFO or a device stays.
    if (const QString kind = irregularKind(target); !kind.isEmpty()) {
        ::unlink(partName.constData());
        return refusal(path, kind);
    }
    if (::rename(partName.constData(), target.constData()) != 0) return giveUp(errno);
    syncFolderOf(target);
    return {};
}

} // namespace zuvori
