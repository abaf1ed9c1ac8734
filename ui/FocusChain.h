#pragma once

#include <QList>

class QWidget;

namespace zuvori {

// Puts `controls` one after the other in the Tab order, row by row as they stand on the
// screen (top to bottom, then left to right), where the first of them stood in it.
void orderByRows(QList<QWidget*> controls);

// Takes every control of `window` that lies below `shownHeight` (the part of the window
// cut off) out of the Tab order, and gives back their own focus to those above it. A
// control that holds the focus as it is cut off hands it on to the next one in view.
void keepFocusInView(QWidget* window, int shownHeight);

} // namespace zuvori
