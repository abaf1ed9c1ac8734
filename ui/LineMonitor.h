#pragma once

#include "protocol/LineAnnotation.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QListView;

namespace zuvori {

class MonitorLines;
class ScrollFollower;

// Every frame sent and every chunk received since the port opened, one line each: the
// time since the port opened, the direction, the bytes in hex and as text, and what
// they mean. A long chunk shows its first bytes and how many more came. The newest
// lines are kept up to kByteBudget bytes, shown or not; while shown, the list follows
// the newest line unless the operator scrolled up.
class LineMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype kByteBudget = 4 * 1024 * 1024;
    // Of that, what lines may take while they wait for the shown list to take them.
    static constexpr qsizetype kWaitingBudget = 256 * 1024;

    explicit LineMonitor(QWidget* parent = nullptr);

    // The port opened: the clock and the list start again.
    void restart();
    void noteSent(const QByteArray& frame);
    void noteReceived(const QByteArray& chunk);

    // The lines as "Save as text..." writes them.
    QStringList lines() const;
    // What the kept lines take in memory, by the monitor's own count.
    qsizetype keptBytes() const;
    void clear();
    // Whole or not at all; `error` says why not.
    bool saveAsText(const QString& path, QString* error = nullptr);
    // How "Save as text..." chooses its file: a dialog, unless a test says otherwise.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void note(bool sent, const AnnotatedLine& line);
    // Hands the lines that came since the last time to the list.
    void flush();
    void attachList(bool shown);

    QElapsedTimer clock_;
    // Follows every frame and chunk from the start, whatever is kept or cleared: what a
    // reply may hold depends on all that went before.
    LineAnnotator annotator_;
    MonitorLines* lines_ = nullptr;
    QStringList waiting_; // lines that came since the list was last updated
    qsizetype waitingBytes_ = 0;
    QTimer flushTimer_;
    QListView* view_ = nullptr;
    ScrollFollower* follower_ = nullptr;
    std::function<QString()> chooseFile_;
};

} // namespace zuvori
