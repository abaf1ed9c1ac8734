#pragma once

#include <QRect>

namespace zuvori {

// The window is designed in twips (1/1440 inch). At 96 DPI that is 15 twips to a
// device-independent pixel; Qt's own scaling then serves high-DPI screens.
inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
    QRect toPixels() const { return QRect(pixels(left), pixels(top), pixels(width), pixels(height)); }
};

} // namespace zuvori
