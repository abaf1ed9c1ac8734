#include "ui/ClientArea.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>

namespace zuvori {

ClientArea::ClientArea(QWidget* client, QWidget* parent)
    : QScrollArea(parent), room_(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) {
    setObjectName(QStringLiteral("clientArea"));
    setFrameShape(QFrame::NoFrame);
    // The area itself is no stop for Tab: the keys go to the designed window's controls,
    // and the area scrolls to the one that takes them.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setWidget(client);
    // Whatever takes the keys (Tab, a label's shortcut, the program) comes into view
    // whole, not only its text cursor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now)) showWhole(now);
    });
}

void ClientArea::showWhole(const QWidget* control) {
    const QRect place(control->mapTo(widget(), QPoint()), control->size());
    ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1, place.height() / 2 + 1);
}

void ClientArea::setRoom(const QSize& room) {
    if (room == room_) return;
    room_ = room;
    updateGeometry();
}

// The client whole where it fits; otherwise the room, with a scroll bar along each side
// that is cut short (and along the other one when that bar leaves too little room there).
QSize ClientArea::sizeHint() const {
    const QSize whole = widget() ? widget()->size() : QSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = whole.width() > room_.width();   // a horizontal bar
    bool upDown = whole.height() > room_.height(); // a vertical bar
    if (upDown && !across && whole.width() + bar > room_.width()) across = true;
    if (across && !upDown && whole.height() + bar > room_.height()) upDown = true;
    return QSize(across ? room_.width() : whole.width() + (upDown ? bar : 0),
                 upDown ? room_.height() : whole.height() + (across ? bar : 0));
}

QSize ClientArea::minimumSizeHint() const {
    return sizeHint();
}

// The designed window changes its own size (the GPRS settings): the area follows it.
bool ClientArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Resize) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace zuvori
