/*
 * Draws a 16-pixel shaded disc in a given colour and shows it in a label that emits clicked on a
 * left-button release inside itself.
 */
#include "ui/LampImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace zuvori {

namespace {
QPixmap disc(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(160));
    // The highlight sits up and left of centre, fading from a lighter tint to the plain colour at
    // radius 9.
    QRadialGradient shine(QPointF(6, 5), 9);
    shine.setColorAt(0, colour.lighter(170));
    shine.setColorAt(1, colour);
    painter.setBrush(shine);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    return pixmap;
}
} // namespace

LampImage::LampImage(const QColor& colour, QWidget* parent) : QLabel(parent) {
    setPixmap(disc(colour));
    setScaledContents(true);
}

void LampImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace zuvori
