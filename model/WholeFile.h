#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

namespace zuvori {

// Files are read and replaced only whole, and only when they are regular files (or
// symbolic links to one): a FIFO would block the tool in open() for ever, and replacing
// a device node or a FIFO with a regular file would break what it belonged to.

// Who may read a file the tool writes.
enum class FileReaders {
    OwnerOnly, // it holds a secret (the GPRS password): created 0600, whatever was there
    AsUsual,   // as the umask allows, or as the file it replaces was
};

// Why `path` cannot be read or replaced as a file, when it names something that is not
// a regular file: "site.r5k9 is a FIFO, not a regular file". Empty when it is one, or
// when nothing is there yet.
QString notARegularFile(const QString& path);

// Reads a regular file whole, at most `limit` bytes and one more (so that a larger file
// is known to be larger). Anything else is refused at once, naming its kind; a FIFO
// put in its place meanwhile cannot block the read. The error is one plain sentence.
std::variant<QByteArray, QString> readWholeFile(const QString& path, qint64 limit);

// Replaces `path` with exactly `bytes`, or leaves it as it was: the bytes go to a new
// file in the same folder, every write and the flush to the disk are checked, and only
// a complete file takes the name. On failure the new file is removed and the old one is
// untouched. A symbolic link to a regular file keeps pointing to it: its target is
// replaced. Returns an empty text, or why it failed, naming the path.
QString replaceWholeFile(const QString& path, const QByteArray& bytes, FileReaders readers);

} // namespace zuvori
