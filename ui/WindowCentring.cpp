/*
 * Centres a top-level window with its frame: the filter waits for the widget's Show, then for its
 * native window's first expose, and queues one centre() once the frame margins are known.
 */
#include "ui/WindowCentring.h"

#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zuvori {

WindowCentring::WindowCentring(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

void WindowCentring::centre() {
    if (!window_->isWindow()) return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QWindow* handle = window_->windowHandle();
    // Without a native window the margins are zero and only the client area is centred; e.g.
    // 800x600 with margins 1,30,1,1 on 1920x1040 makes an 802x631 frame at (559,204), so the
    // client area goes to (560,234).
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QPoint client = centredTopLeft(window_->size().grownBy(frame), QPoint(frame.left(), frame.top()),
                                         screen->availableGeometry());
    window_->setGeometry(QRect(client, window_->size()));
}

bool WindowCentring::eventFilter(QObject* watched, QEvent* event) {
    if (centredWithFrame_) return false;
    if (watched == window_ && event->type() == QEvent::Show && window_->isWindow() && window_->windowHandle())
        window_->windowHandle()->installEventFilter(this);
    QWindow* handle = window_->windowHandle();
    if (handle && watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        centredWithFrame_ = true;
        handle->removeEventFilter(this);
        // After the expose has been handled, not from within it.
        QMetaObject::invokeMethod(
            this, [this] { centre(); }, Qt::QueuedConnection);
    }
    return false;
}

} // namespace zuvori
