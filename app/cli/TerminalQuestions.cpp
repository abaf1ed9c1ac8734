/*
 * Asks the operator questions on the terminal one at a time without blocking the event loop. ask
 * queues a question with its callback. showNext prints the head of the queue on standard error and
 * turns on the standard-input notifier. onInput gathers bytes until whole lines arrive, and each
 * line answers the oldest question, so lines typed ahead answer the next questions in turn. Once
 * standard input ends, every queued question is answered with a null QChar.
 */
#include "TerminalQuestions.h"

#include "DisplayText.h"

#include <cstdio>
#include <unistd.h>

namespace zuvori {

TerminalQuestions::TerminalQuestions(QObject* parent)
    : QObject(parent), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
    // Off until a question is shown, so input is not read while nothing is asked.
    notifier_.setEnabled(false);
    connect(&notifier_, &QSocketNotifier::activated, this, &TerminalQuestions::onInput);
}

bool TerminalQuestions::available() {
    return isatty(STDIN_FILENO);
}

void TerminalQuestions::ask(const QString& question, std::function<void(QChar)> answered) {
    queue_.append({question, std::move(answered)});
    if (queue_.size() == 1) showNext();
}

void TerminalQuestions::showNext() {
    if (queue_.isEmpty()) {
        notifier_.setEnabled(false);
        return;
    }
    if (closed_) {
        const auto answered = queue_.takeFirst().answered;
        answered(QChar());
        showNext();
        return;
    }
    std::fprintf(stderr, "%s ", qPrintable(displayText(queue_.first().text)));
    std::fflush(stderr);
    notifier_.setEnabled(true);
}

void TerminalQuestions::onInput() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        closed_ = true;
        notifier_.setEnabled(false);
        typed_ += '\n';
    } else {
        typed_.append(buffer, n);
    }
    qsizetype end;
    while (!queue_.isEmpty() && (end = typed_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(typed_.left(end)).trimmed();
        typed_.remove(0, end + 1);
        const auto answered = queue_.takeFirst().answered;
        answered(line.isEmpty() ? QChar() : line.at(0).toLower());
        showNext();
    }
}

} // namespace zuvori
