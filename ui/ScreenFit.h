#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zuvori {

// Keeps a top-level window, frame included, inside its screen less the panels: a window
// that may change its size is made no larger than that area, and every one is moved
// into it. It acts when the window is shown and once more when first exposed, when the
// window manager's frame is known; call fit() after changing the window's size.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window);
    void fit();
    // A window whose layout fixes its size is first told the room it has (the area less
    // the frame), to give up what it can before it is bounded and moved.
    void setRoomTaker(std::function<void(const QSize& room)> take) { takeRoom_ = std::move(take); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool framed_ = false;
    std::function<void(const QSize& room)> takeRoom_;
};

} // namespace zuvori
