#include "ui/WindowPlacement.h"

#include <algorithm>

namespace zuvori {

QPoint centredTopLeft(QSize frameSize, QPoint clientOffset, QRect available) {
    const QPoint frame(available.x() + std::max(0, (available.width() - frameSize.width()) / 2),
                       available.y() + std::max(0, (available.height() - frameSize.height()) / 2));
    return frame + clientOffset;
}

} // namespace zuvori
