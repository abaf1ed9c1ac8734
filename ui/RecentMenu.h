#pragma once

#include <QMenu>

namespace zuvori {

// File -> Open recent: the files of recentFiles, newest first, each by its name with its
// folder as the tooltip. A file that is no longer there shows greyed, and "Remove
// missing files" takes such files off the list. Filled afresh each time it opens.
class RecentMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentMenu(QWidget* parent = nullptr);

    void refresh();

signals:
    void chosen(const QString& path);
};

} // namespace zuvori
