#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QWindow>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace zuvori::test {

// A window manager reduced to what a window's placement depends on, so that a test on
// Xvfb meets what a desktop does and needs no particular manager installed. Every
// window it maps gets the same frame extents (_NET_FRAME_EXTENTS; nothing is drawn),
// it honours a window's gravity as ICCCM asks (north-west: the position asked for is
// the frame's; static: the client's), and it announces a work area (_NET_WORKAREA):
// the screen less the room its panels take.
//
// Construct it before the QApplication, so that Qt reads the announcements at start,
// and call listen() once the application exists.
class StandInWindowManager : public QObject {
public:
    StandInWindowManager(QMargins frame, QMargins panels);
    ~StandInWindowManager() override;

    // False with no X server, or when another manager already runs on it.
    bool isRunning() const { return running_; }
    void listen();

    // The window's frame as placed on the server: its client area, as the server has
    // it, grown by the extents.
    QRect frameOf(WId window);

private:
    xcb_atom_t atom(const char* name);
    void handlePending(bool read);
    void handle(const xcb_generic_event_t* event);
    bool gravityIsStatic(xcb_window_t window);
    void mapRequest(xcb_window_t window);
    void configureRequest(const xcb_configure_request_event_t* request);

    QMargins frame_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool running_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zuvori::test
