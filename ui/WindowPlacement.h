#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zuvori {

// Where the client area goes so that the whole window, frame included, is centred on
// `available` (a screen less its panels). frameSize is the window's size with its frame,
// clientOffset where the client area starts inside the frame. A window larger than the
// area keeps its frame's top-left corner, and with it the title bar, on the area.
QPoint centredTopLeft(QSize frameSize, QPoint clientOffset, QRect available);

// A window's frame of `frameSize` at `frameTopLeft`, moved as little as it takes to lie
// inside `available`. One larger than the area keeps its top-left corner, and with it
// the title bar, on the area. Returns the frame's new top-left.
QPoint keptInside(QPoint frameTopLeft, QSize frameSize, QRect available);

} // namespace zuvori
