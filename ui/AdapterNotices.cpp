/*
 * Turns PortWatcher's changed signal into status sentences and port-list tooltips. On each batch
 * of changes it first refreshes the tooltip of every watched port that has a COM number listed in
 * the combo box. It then emits said once with all the change sentences joined by "; ", or not at
 * all when the batch holds no changes.
 */
#include "ui/AdapterNotices.h"

#include <QComboBox>
#include <QTextDocument>

namespace zuvori {

AdapterNotices::AdapterNotices(QComboBox* portList, const QString& linkFolder, QObject* parent)
    : QObject(parent), portList_(portList), watcher_(linkFolder) {
    connect(&watcher_, &PortWatcher::changed, this, [this](const QList<PortChange>& changes) {
        showTips();
        QStringList sentences;
        for (const PortChange& change : changes)
            sentences << sentence(change);
        if (!sentences.isEmpty()) emit said(sentences.join(QStringLiteral("; ")));
    });
    watcher_.start();
}

QString AdapterNotices::sentence(const PortChange& change) {
    const bool in = change.kind == PortChange::Kind::PluggedIn;
    const QString name = listedName(change.port);
    // A COM number of 0 means no number leads to the adapter: it still gets a sentence, but
    // showTips gives it no tooltip.
    if (change.port.com == 0)
        return in ? QStringLiteral("Serial adapter plugged in (no COM number leads to it): %1").arg(name)
                  : QStringLiteral("Serial adapter pulled out (no COM number led to it): %1").arg(name);
    return (in ? QStringLiteral("Serial adapter plugged in on COM %1: %2")
               : QStringLiteral("Serial adapter pulled out of COM %1: %2"))
        .arg(change.port.com)
        .arg(name);
}

void AdapterNotices::showTips() {
    for (const ListedPort& port : watcher_.ports()) {
        // findData looks for an entry whose data is the COM number; -1 when the port list has
        // none, and such ports are skipped.
        const int entry = port.com == 0 ? -1 : portList_->findData(port.com);
        // The adapter's words are plain text even where they look like markup.
        if (entry >= 0)
            portList_->setItemData(entry, Qt::convertFromPlainText(listedLine(port), Qt::WhiteSpaceNoWrap),
                                   Qt::ToolTipRole);
    }
}

} // namespace zuvori
