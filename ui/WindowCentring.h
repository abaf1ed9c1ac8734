#pragma once

#include <QObject>

class QWidget;

namespace zuvori {

// Keeps a top-level window centred on its screen less the panels, frame included. The
// window manager puts its frame around the window only when it maps it, so centring at
// start-up would centre the client area alone (a title bar's height too low); once the
// window is first exposed its frame is known, and it is centred again. A widget that is
// not a window of its own is left where its parent puts it.
class WindowCentring : public QObject {
public:
    explicit WindowCentring(QWidget* window);
    void centre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool centredWithFrame_ = false;
};

} // namespace zuvori
