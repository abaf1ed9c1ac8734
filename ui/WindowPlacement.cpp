/*
 * Placement in plain arithmetic on points, sizes and rectangles, with no widget involved.
 */
#include "ui/WindowPlacement.h"

#include <algorithm>

namespace zuvori {

QPoint centredTopLeft(QSize frameSize, QPoint clientOffset, QRect available) {
    // std::max(0, …) keeps the corner on the area: a 2000-wide frame on a 1920-wide area at x 0
    // gets 0, not -40.
    const QPoint frame(available.x() + std::max(0, (available.width() - frameSize.width()) / 2),
                       available.y() + std::max(0, (available.height() - frameSize.height()) / 2));
    return frame + clientOffset;
}

QPoint keptInside(QPoint frameTopLeft, QSize frameSize, QRect available) {
    const auto along = [](int at, int length, int start, int room) {
        // min first, then max, so when length exceeds room the start wins.
        return std::max(start, std::min(at, start + room - length));
    };
    return {along(frameTopLeft.x(), frameSize.width(), available.x(), available.width()),
            along(frameTopLeft.y(), frameSize.height(), available.y(), available.height())};
}

} // namespace zuvori
