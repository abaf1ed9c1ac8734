#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace zuvori {

// Questions to the operator at the terminal on standard input, one at a time: the
// question on standard error, the answer the first letter of the line typed, lower case
// (none for an empty line, or when standard input ends). The program goes on meanwhile:
// other ports' modules are written while a question waits.
class TerminalQuestions : public QObject {
    Q_OBJECT
public:
    explicit TerminalQuestions(QObject* parent = nullptr);
    // Whether standard input is a terminal someone can answer at.
    static bool available();
    void ask(const QString& question, std::function<void(QChar)> answered);

private:
    void showNext();
    void onInput();

    struct Question {
        QString text;
        std::function<void(QChar)> answered;
    };
    QList<Question> queue_;
    QByteArray typed_;
    QSocketNotifier notifier_;
    bool closed_ = false;
};

} // namespace zuvori
