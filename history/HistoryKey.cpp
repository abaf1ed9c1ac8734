/*
 * Finds or makes this desk's history key under the XDG config home. historyKey first reads an
 * existing file and takes it only when it holds exactly 32 bytes; a file of any other size is
 * refused, never replaced. When no file exists it makes the folder, has makeKey write and link a
 * new key, then reads the file back.
 */
#include "history/HistoryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zuvori {

namespace {
constexpr qsizetype kKeyBytes = 32;

QByteArray readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // One byte more than a key is asked for, so a longer file reads as 33 bytes and is refused
    // like a short one.
    const QByteArray key = file.read(kKeyBytes + 1);
    return key.size() == kKeyBytes ? key : QByteArray();
}

// Written whole under another name and linked into place: a process that finds the key
// finds all of it, and of two processes making it at once, one key wins for both.
bool makeKey(const QString& path, QString* why) {
    QByteArray key(kKeyBytes, '\0');
    // Eight 32-bit words fill the 32 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), kKeyBytes / 4);
    const QByteArray temporary =
        QFile::encodeName(path + QStringLiteral(".new-%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                                               QLatin1Char('0')));
    // O_EXCL makes the open fail rather than reuse a temporary name that already exists; 0600
    // leaves the file to its owner alone.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("%1 cannot be made: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    // EEXIST means another process linked its key first; that counts as success, as the caller
    // reads back whichever key is in place.
    const bool linked = written && (::link(temporary.constData(), QFile::encodeName(path).constData()) == 0 ||
                                    errno == EEXIST);
    ::unlink(temporary.constData());
    if (!linked && why) *why = QStringLiteral("%1 cannot be written").arg(path);
    return linked;
}
} // namespace

QString historyKeyPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path in XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/zuvori-r5k9/history.key");
}

QByteArray historyKey(QString* why) {
    const QString path = historyKeyPath();
    if (const QByteArray key = readKey(path); !key.isEmpty()) return key;
    if (QFileInfo::exists(path)) {
        if (why) *why = QStringLiteral("%1 is not a key of this tool's").arg(path);
        return {};
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (why) *why = QStringLiteral("the folder %1 cannot be made").arg(folder);
        return {};
    }
    if (!makeKey(path, why)) return {};
    // Read back rather than returning the bytes just made, since a key linked by another process
    // may have won.
    const QByteArray key = readKey(path);
    if (key.isEmpty() && why) *why = QStringLiteral("%1 cannot be read").arg(path);
    return key;
}

} // namespace zuvori
