#include "ui/LineMonitor.h"

#include "model/WholeFile.h"
#include "ui/ControlCatalogue.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuvori {

LineMonitor::LineMonitor(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("lineMonitor"));
    setWindowTitle(
        QStringLiteral("Line monitor - %1").arg(QString::fromLatin1(catalogue::kApplicationTitle)));
    auto* layout = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("lines"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setMaximumBlockCount(int(kMaxLines));
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
    resize(820, 420);
    clock_.start();
}

void LineMonitor::restart() {
    clock_.restart();
    clear();
}

void LineMonitor::clear() {
    entries_.clear();
    shownAnnotator_.restart();
    view_->clear();
}

void LineMonitor::noteSent(const QByteArray& frame) {
    note(true, frame);
}

void LineMonitor::noteReceived(const QByteArray& chunk) {
    note(false, chunk);
}

void LineMonitor::note(bool sent, const QByteArray& bytes) {
    entries_.push_back({clock_.elapsed(), sent, bytes});
    if (entries_.size() > kMaxLines) entries_.pop_front();
    // Closed, nothing more: the line is written out when the window is shown.
    if (isVisible()) view_->appendPlainText(format(entries_.back(), shownAnnotator_));
}

QString LineMonitor::format(const Entry& entry, LineAnnotator& annotator) const {
    const AnnotatedLine line = entry.sent ? annotator.sent(entry.bytes) : annotator.received(entry.bytes);
    return QStringLiteral("%1 ms  %2  %3  |%4|  %5")
        .arg(entry.ms, 8)
        .arg(entry.sent ? QStringLiteral("sent") : QStringLiteral("recv"), line.hex, line.printable,
             line.meaning);
}

void LineMonitor::refill() {
    view_->clear();
    shownAnnotator_.restart();
    QStringList text;
    for (const Entry& entry : entries_)
        text << format(entry, shownAnnotator_);
    if (!text.isEmpty()) view_->setPlainText(text.join(QLatin1Char('\n')));
}

void LineMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refill();
}

QStringList LineMonitor::lines() const {
    LineAnnotator annotator;
    QStringList out;
    for (const Entry& entry : entries_)
        out << format(entry, annotator);
    return out;
}

bool LineMonitor::saveAsText(const QString& path, QString* error) {
    const QByteArray text = (lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const QString failed = replaceWholeFile(path, text, FileReaders::AsUsual);
    if (error) *error = failed;
    return failed.isEmpty();
}

} // namespace zuvori
