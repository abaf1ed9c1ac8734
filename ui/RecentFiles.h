#pragma once

#include <QString>
#include <QStringList>

namespace zuvori {

// The configuration files last opened or saved, newest first, and the folder a file was
// last opened from or written to. Kept in the user's settings file in the XDG
// configuration folder, so a later session of the tool finds them.
namespace recentFiles {

inline constexpr int kKept = 10;

QStringList files();
// `path` goes to the top of the list (once), and its folder becomes the last used.
void note(const QString& path);
// Only the folder of `path` becomes the last used (a record, which is no configuration).
void noteFolder(const QString& path);
void forget(const QStringList& paths);
// The last folder used, if it still exists; else the home folder.
QString lastFolder();

} // namespace recentFiles
} // namespace zuvori
