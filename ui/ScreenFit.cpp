/*
 * Filters the widget's Show event and the first Expose of its native window, and runs fit() from
 * each. fit() bounds the size to the screen's available area less the frame margins, then moves
 * the framed rectangle inside that area through keptInside(). The pass on expose runs once,
 * queued, and framed_ then stops any further watching of the native window.
 */
#include "ui/ScreenFit.h"

#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zuvori {

ScreenFit::ScreenFit(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

void ScreenFit::fit() {
    if (!window_->isWindow() || !window_->isVisible()) return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QWindow* handle = window_->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QSize room = available.size().shrunkBy(frame);
    if (takeRoom_) takeRoom_(room);
    // The minimum size wins over the room: with room 800x600, a size of 1000x500 and a minimum of
    // 900x0, the result is 900x500.
    const QSize size = window_->size().boundedTo(room).expandedTo(window_->minimumSize());
    if (size != window_->size()) window_->resize(size);
    // geometry() excludes the frame, so the frame's own top-left lies the left and top margins
    // further out.
    const QPoint frameTopLeft = window_->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint inside = keptInside(frameTopLeft, window_->size().grownBy(frame), available);
    if (inside != frameTopLeft) window_->move(inside);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) {
        fit();
        // The native window handle exists only once the widget is shown, so it can be watched only
        // from here.
        if (!framed_ && window_->windowHandle()) window_->windowHandle()->installEventFilter(this);
    }
    QWindow* handle = window_->windowHandle();
    if (!framed_ && handle && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        framed_ = true;
        handle->removeEventFilter(this);
        // Queued, so fit() runs after the expose has been handled and the frame margins have
        // settled.
        QMetaObject::invokeMethod(
            this, [this] { fit(); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace zuvori
