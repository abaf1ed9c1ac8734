#pragma once

#include <QObject>

class QScrollBar;

namespace zuvori {

// Keeps a list at its newest line as lines come, until the operator scrolls away from
// the end; scrolling back to the end follows again. While the operator reads older
// lines, those dropped at the front do not move what is in view.
class ScrollFollower : public QObject {
public:
    explicit ScrollFollower(QScrollBar* bar);

    bool following() const { return following_; }
    // To the end, and follow from there.
    void follow();
    // `rows` lines went from the front of a list scrolled by lines.
    void droppedAtFront(int rows);

private:
    QScrollBar* bar_;
    bool following_ = true;
    bool moving_ = false; // the follower itself moves the bar
};

} // namespace zuvori
