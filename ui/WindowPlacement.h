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

} // namespace zuvori
