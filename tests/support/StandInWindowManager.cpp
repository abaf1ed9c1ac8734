/*
 * Acts as a minimal X11 window manager over its own XCB connection, using a frame of given
 * margins. It claims substructure redirect on the root window and announces _NET_FRAME_EXTENTS
 * along with a work area equal to the screen less the panels. From listen() on it answers map and
 * configure requests, moving windows by the frame's left and top unless they use static gravity.
 * No frame is drawn; frameOf adds the margins to a window's real position. If the connection fails
 * or redirect is refused, running_ stays false and the public methods do nothing.
 */
#include "support/StandInWindowManager.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>

namespace zuvori::test {

namespace {
// XCB replies are allocated with malloc and belong to the caller, so each is held in a pointer
// that frees it; a null reply stays null.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

// WM_NORMAL_HINTS: 18 cardinals, the flags first and the window gravity last.
constexpr uint32_t kWinGravityFlag = 1u << 9;
constexpr int kSizeHintsLength = 18;
constexpr int kWinGravityField = 17;
} // namespace

StandInWindowManager::StandInWindowManager(QMargins frame, QMargins panels) : frame_(frame) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    // A 1920×1080 screen with panels of 30 at the top gives a work area of 0, 30, 1920, 1050.
    const QRect workArea =
        QRect(0, 0, screens.data->width_in_pixels, screens.data->height_in_pixels).marginsRemoved(panels);

    // Only one client may redirect the root's children: that one is the manager.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (auto* error = xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                         connection_, root_, XCB_CW_EVENT_MASK, &events))) {
        std::free(error);
        return;
    }
    const uint32_t supported[] = {atom("_NET_FRAME_EXTENTS"), atom("_NET_WORKAREA")};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                        2, supported);
    const uint32_t area[] = {uint32_t(workArea.x()), uint32_t(workArea.y()), uint32_t(workArea.width()),
                             uint32_t(workArea.height())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL,
                        32, 4, area);
    // A round trip: the announcements are on the server before Qt connects and reads them.
    reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    running_ = true;
}

StandInWindowManager::~StandInWindowManager() {
    if (running_) {
        xcb_delete_property(connection_, root_, atom("_NET_SUPPORTED"));
        xcb_delete_property(connection_, root_, atom("_NET_WORKAREA"));
        xcb_flush(connection_);
    }
    // The notifier watches the connection's descriptor, so it goes before the connection closes.
    delete notifier_;
    // Called even after a failed connect, since xcb_connect hands back a connection object in
    // every case.
    xcb_disconnect(connection_);
}

void StandInWindowManager::listen() {
    if (!running_ || notifier_) return;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { handlePending(true); });
    // Handles what is already waiting rather than waiting for the socket to wake the notifier.
    handlePending(true);
}

QRect StandInWindowManager::frameOf(WId window) {
    if (!running_) return QRect();
    const auto id = xcb_window_t(window);
    auto geometry = reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
    auto origin = reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, id, root_, 0, 0), nullptr));
    // Waiting for the replies may have read events off the socket into XCB's queue, where the
    // socket notifier no longer sees them.
    handlePending(false); // events that arrived with the replies
    if (!geometry || !origin) return QRect();
    // A window at 100, 80 sized 400 by 300, with a frame of 4 left, 24 top, 4 right and 4 bottom,
    // gives 96, 56, 408 by 328.
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height).marginsAdded(frame_);
}

xcb_atom_t StandInWindowManager::atom(const char* name) {
    auto interned = reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(qstrlen(name)), name), nullptr));
    // only_if_exists is 0, so an unknown name is interned; a failed reply gives XCB_ATOM_NONE.
    return interned ? interned->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void StandInWindowManager::handlePending(bool read) {
    // With read true the socket is read too; with false, only events XCB already queued are
    // handled.
    while (xcb_generic_event_t* event =
               read ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_)) {
        handle(event);
        std::free(event);
    }
    xcb_flush(connection_);
}

void StandInWindowManager::handle(const xcb_generic_event_t* event) {
    // The high bit marks an event sent by another client; masking it off handles such requests the
    // same way.
    switch (event->response_type & 0x7f) {
    case XCB_MAP_REQUEST:
        mapRequest(reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
        break;
    case XCB_CONFIGURE_REQUEST:
        configureRequest(reinterpret_cast<const xcb_configure_request_event_t*>(event));
        break;
    default:
        break;
    }
}

// ICCCM: without a gravity in WM_NORMAL_HINTS a window's gravity is north-west.
bool StandInWindowManager::gravityIsStatic(xcb_window_t window) {
    auto hints =
        reply(xcb_get_property_reply(connection_,
                                     xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                      XCB_ATOM_WM_SIZE_HINTS, 0, kSizeHintsLength),
                                     nullptr));
    // A missing, short or non-32-bit property counts as not static, that is, the north-west
    // default.
    if (!hints || hints->format != 32 || hints->value_len < kSizeHintsLength) return false;
    const auto* fields = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
    return (fields[0] & kWinGravityFlag) && fields[kWinGravityField] == XCB_GRAVITY_STATIC;
}

// The frame goes around the window: with north-west gravity the window moves by the
// frame's left and top, so that the frame's corner is where the window was asked to be.
void StandInWindowManager::mapRequest(xcb_window_t window) {
    // Ordered left, right, top, bottom, as _NET_FRAME_EXTENTS expects.
    const uint32_t extents[] = {uint32_t(frame_.left()), uint32_t(frame_.right()), uint32_t(frame_.top()),
                                uint32_t(frame_.bottom())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    if (!gravityIsStatic(window)) {
        auto geometry =
            reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (geometry) {
            // With a frame of 4 left and 24 top, a window asking for 100, 80 is placed at 104,
            // 104.
            const uint32_t position[] = {uint32_t(geometry->x + frame_.left()),
                                         uint32_t(geometry->y + frame_.top())};
            xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        }
    }
    // The window is mapped even when its geometry could not be read.
    xcb_map_window(connection_, window);
}

void StandInWindowManager::configureRequest(const xcb_configure_request_event_t* request) {
    // Only X and Y are shifted; size, border, sibling and stack mode pass through as asked.
    const QPoint shift = gravityIsStatic(request->window) ? QPoint() : QPoint(frame_.left(), frame_.top());
    uint32_t values[7];
    int count = 0;
    const uint16_t mask = request->value_mask;
    // The values must follow the mask's bit order, lowest bit first, which is the order of these
    // tests; seven slots cover the seven bits.
    if (mask & XCB_CONFIG_WINDOW_X) values[count++] = uint32_t(request->x + shift.x());
    if (mask & XCB_CONFIG_WINDOW_Y) values[count++] = uint32_t(request->y + shift.y());
    if (mask & XCB_CONFIG_WINDOW_WIDTH) values[count++] = request->width;
    if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[count++] = request->height;
    if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[count++] = request->border_width;
    if (mask & XCB_CONFIG_WINDOW_SIBLING) values[count++] = request->sibling;
    if (mask & XCB_CONFIG_WINDOW_STACK_MODE) values[count++] = request->stack_mode;
    xcb_configure_window(connection_, request->window, mask, values);
}

} // namespace zuvori::test
