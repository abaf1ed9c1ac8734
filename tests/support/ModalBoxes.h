#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace zuvori::test {

// Plays the operator in front of modal message boxes: notes each box's text and title
// and presses its OK button, as soon as it is shown.
class ModalBoxes : public QObject {
    Q_OBJECT
public:
    explicit ModalBoxes(int closeAfterMs = 0);

    QStringList texts;
    QStringList details; // what each box says under its text, often nothing
    QStringList titles;

private:
    void poll();
    QTimer poller_;
    int closeAfterMs_;
};

} // namespace zuvori::test
