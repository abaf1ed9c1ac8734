#pragma once

#include "protocol/LineAnnotation.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>

class QPlainTextEdit;

namespace zuvori {

// Every frame sent and every chunk received since the port opened, one line each: the
// time since the port opened, the direction, the bytes in hex and as text, and what
// they mean. The last kMaxLines are kept. Closed, it only notes the raw bytes; lines
// are written out when it is shown.
class LineMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxLines = 10000;

    explicit LineMonitor(QWidget* parent = nullptr);

    // The port opened: the clock and the list start again.
    void restart();
    void noteSent(const QByteArray& frame);
    void noteReceived(const QByteArray& chunk);

    // The lines as "Save as text..." writes them.
    QStringList lines() const;
    void clear();
    // Whole or not at all; `error` says why not.
    bool saveAsText(const QString& path, QString* error = nullptr);
    // How "Save as text..." chooses its file: a dialog, unless a test says otherwise.
    void setFileChooser(std::function<QString()> chooser) { chooseFile_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        qint64 ms;
        bool sent;
        QByteArray bytes;
    };
    void note(bool sent, const QByteArray& bytes);
    QString format(const Entry& entry, LineAnnotator& annotator) const;
    void refill();

    QElapsedTimer clock_;
    std::deque<Entry> entries_;
    // Annotates what is shown; replies are named by the requests before them, so it
    // follows every entry, shown or not.
    LineAnnotator shownAnnotator_;
    QPlainTextEdit* view_ = nullptr;
    std::function<QString()> chooseFile_;
};

} // namespace zuvori
