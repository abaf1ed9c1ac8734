#include "ui/LineMonitor.h"

#include "model/WholeFile.h"
#include "ui/ControlCatalogue.h"
#include "ui/MonitorLines.h"
#include "ui/ScreenFit.h"
#include "ui/ScrollFollower.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zuvori {

namespace {
// While shown, lines reach the list at most this often: a flood is drawn in batches.
constexpr int kFlushMs = 100;
// Wide enough for a line of a long chunk: time, direction, its first bytes in hex and
// as text, the count of the rest and what it means.
constexpr int kLineChars = 420;
} // namespace

LineMonitor::LineMonitor(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("lineMonitor"));
    setWindowTitle(
        QStringLiteral("Line monitor - %1").arg(QString::fromLatin1(catalogue::kApplicationTitle)));
    auto* layout = new QVBoxLayout(this);
    lines_ = new MonitorLines(kByteBudget - kWaitingBudget, this);
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("lines"));
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Every row is one line of the same font: the view lays out any number at once.
    view_->setUniformItemSizes(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QFontMetrics metrics(view_->font());
    lines_->setRowSize(QSize(metrics.horizontalAdvance(QLatin1Char('0')) * kLineChars, metrics.height() + 2));
    follower_ = new ScrollFollower(view_->verticalScrollBar());
    layout->addWidget(view_);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save as text..."), this);
    save->setObjectName(QStringLiteral("saveAsText"));
    auto* clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("clear"));
    buttons->addWidget(save);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    chooseFile_ = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save the line as text"), QString(),
                                            QStringLiteral("Text files (*.txt)"));
    };
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile_();
        QString error;
        if (!path.isEmpty() && !saveAsText(path, &error))
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The lines were not saved: %1.").arg(error));
    });
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushMs);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    resize(820, 420);
    new ScreenFit(this);
    clock_.start();
}

void LineMonitor::restart() {
    clock_.restart();
    clear();
}

// The lines go; what the line has said so far stays known to the annotator.
void LineMonitor::clear() {
    waiting_.clear();
    waitingBytes_ = 0;
    lines_->clear();
}

void LineMonitor::noteSent(const QByteArray& frame) {
    note(true, annotator_.sent(frame));
}

void LineMonitor::noteReceived(const QByteArray& chunk) {
    note(false, annotator_.received(chunk));
}

void LineMonitor::note(bool sent, const AnnotatedLine& line) {
    const QString more = line.more > 0 ? QStringLiteral(" \u2026 %1 more bytes").arg(line.more) : QString();
    QString text = QStringLiteral("%1 ms  %2  %3%4  |%5|  %6")
                       .arg(clock_.elapsed(), 8)
                       .arg(sent ? QStringLiteral("sent") : QStringLiteral("recv"), line.hex, more,
                            line.printable, line.meaning);
    if (!isVisible()) {
        // Nothing shows it: the list takes it at once, and no view hears of it.
        lines_->append({std::move(text)});
        return;
    }
    text.squeeze();
    const qsizetype cost = MonitorLines::cost(text);
    if (waitingBytes_ + cost > kWaitingBudget) flush();
    waitingBytes_ += cost;
    waiting_ << std::move(text);
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void LineMonitor::flush() {
    flushTimer_.stop();
    waitingBytes_ = 0;
    follower_->droppedAtFront(lines_->append(std::exchange(waiting_, {})));
}

QStringList LineMonitor::lines() const {
    return lines_->lines() + waiting_;
}

qsizetype LineMonitor::keptBytes() const {
    return lines_->keptBytes() + waitingBytes_;
}

// Closed, the list has no view, so the lines that come cost no layout; opened, the view
// takes the list as it stands and shows its newest line.
void LineMonitor::attachList(bool shown) {
    QItemSelectionModel* old = view_->selectionModel();
    view_->setModel(shown ? lines_ : nullptr);
    delete old;
    if (shown) follower_->follow();
}

void LineMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    flush();
    attachList(true);
}

void LineMonitor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    flush();
    attachList(false);
}

bool LineMonitor::saveAsText(const QString& path, QString* error) {
    const QByteArray text = (lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const QString failed = replaceWholeFile(path, text, FileReaders::AsUsual);
    if (error) *error = failed;
    return failed.isEmpty();
}

} // namespace zuvori
