#pragma once

#include <QColor>
#include <QLabel>

namespace zuvori {

// One of the two lamp pictures beside the port button: a disc that can be clicked.
class LampImage : public QLabel {
    Q_OBJECT
public:
    LampImage(const QColor& colour, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace zuvori
