#pragma once

class QWidget;

namespace zuvori {

// The designed window keeps its geometry at every scale and with every font; a text the
// design shows whole (a caption, a label, a number as long as its field takes) gets a
// smaller font where its box is too narrow for it, rather than losing characters.
void fitDesignedTexts(QWidget* window);

} // namespace zuvori
