/*
 * Rebuilds the recent-files menu from recentFiles::files() every time it is about to open. Each
 * path becomes one action that carries the path as its data and tooltip and re-emits a pick as
 * chosen(path). Paths that are not regular files are collected so the closing action can hand them
 * to recentFiles::forget() and rebuild.
 */
#include "ui/RecentMenu.h"

#include "ui/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace zuvori {

RecentMenu::RecentMenu(QWidget* parent) : QMenu(QStringLiteral("Open &recent"), parent) {
    setObjectName(QStringLiteral("menuRecent"));
    setToolTipsVisible(true);
    // Rebuilding on aboutToShow picks up paths noted since and files that vanished; the call below
    // fills the menu once before it first opens.
    connect(this, &QMenu::aboutToShow, this, &RecentMenu::refresh);
    refresh();
}

void RecentMenu::refresh() {
    clear();
    QStringList missing;
    int number = 0;
    for (const QString& path : recentFiles::files()) {
        const QFileInfo file(path);
        ++number;
        // The mnemonic is the position modulo 10, so entries one to nine get &1 to &9 and the
        // tenth gets &0.
        QAction* entry = addAction(QStringLiteral("&%1 %2").arg(number % 10).arg(file.fileName()));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setData(path);
        // isFile() is false for a missing path and also for a folder; both are greyed and counted
        // as missing.
        if (!file.isFile()) {
            entry->setEnabled(false);
            missing << path;
        }
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    if (number == 0) addAction(QStringLiteral("No files yet"))->setEnabled(false);
    addSeparator();
    // The lambda keeps its own copy of this build's missing paths; the refresh afterwards rebuilds
    // every entry and the button's state.
    QAction* remove = addAction(QStringLiteral("Remove &missing files"), this, [this, missing] {
        recentFiles::forget(missing);
        refresh();
    });
    remove->setObjectName(QStringLiteral("actionRemoveMissing"));
    remove->setEnabled(!missing.isEmpty());
}

} // namespace zuvori
