/*
 * Tracks whether the bar sits at its maximum. A value change counts as the operator's only outside
 * moving_, which wraps the follower's own setValue calls. While following_ holds, each range
 * change jumps to the new maximum.
 */
#include "ui/ScrollFollower.h"

#include <QScrollBar>

namespace zuvori {

ScrollFollower::ScrollFollower(QScrollBar* bar) : QObject(bar), bar_(bar) {
    // The range grows as lines come (once the view has laid them out).
    connect(bar_, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (!following_) return;
        moving_ = true;
        bar_->setValue(maximum);
        moving_ = false;
    });
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!moving_) following_ = value >= bar_->maximum();
    });
}

void ScrollFollower::follow() {
    following_ = true;
    moving_ = true;
    bar_->setValue(bar_->maximum());
    moving_ = false;
}

void ScrollFollower::droppedAtFront(int rows) {
    if (following_ || rows <= 0) return;
    moving_ = true;
    // This assumes one bar step per row, as in a list scrolled by lines; the result is clamped at
    // the minimum.
    bar_->setValue(qMax(bar_->minimum(), bar_->value() - rows));
    moving_ = false;
}

} // namespace zuvori
