/*
 * Stores the recent-file list and the last folder in the user's INI settings under the
 * application's name. note() puts a path's absolute form at the front without duplicates, trims
 * the list to kKept and records the path's folder.
 */
#include "ui/RecentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zuvori::recentFiles {

namespace {
const QString kFiles = QStringLiteral("files/recent");
const QString kFolder = QStringLiteral("files/lastFolder");

QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                     QCoreApplication::applicationName());
}
} // namespace

QStringList files() {
    return userSettings().value(kFiles).toStringList();
}

void note(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // Removing first means a file opened again moves to the front instead of appearing twice.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kKept)
        list.removeLast();
    QSettings settings = userSettings();
    settings.setValue(kFiles, list);
    settings.setValue(kFolder, QFileInfo(path).absolutePath());
}

void noteFolder(const QString& path) {
    userSettings().setValue(kFolder, QFileInfo(path).absolutePath());
}

void forget(const QStringList& paths) {
    QStringList list = files();
    // Paths are matched as given, not made absolute, so only exact stored spellings are removed.
    for (const QString& path : paths)
        list.removeAll(path);
    userSettings().setValue(kFiles, list);
}

QString lastFolder() {
    const QString folder = userSettings().value(kFolder).toString();
    // A folder never noted, or no longer a directory, falls back to the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace zuvori::recentFiles
