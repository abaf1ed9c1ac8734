#pragma once

#include <QScrollArea>

namespace zuvori {

// The desk's client area: the designed window at its designed size, with no frame and
// no scroll bar. Only where the screen leaves less room than that does the area become
// smaller, and the designed window, still at its own size, scrolls inside it.
class ClientArea : public QScrollArea {
public:
    explicit ClientArea(QWidget* client, QWidget* parent = nullptr);

    // The most the area may take, scroll bars included.
    void setRoom(const QSize& room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showWhole(const QWidget* control);

    QSize room_;
};

} // namespace zuvori
