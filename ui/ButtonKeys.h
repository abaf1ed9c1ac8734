#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QAction;
class QMenu;
class QPushButton;

namespace zuvori {

// Menu items with function keys for the window's buttons. Each item does what a click on
// its button does, through the button itself, and is enabled exactly while the button
// is: the key can neither run a command the window has locked nor miss one it allows.
// The keys belong to the whole window, so they work from whichever field has the focus.
class ButtonKeys : public QObject {
    Q_OBJECT
public:
    explicit ButtonKeys(QObject* parent = nullptr);

    // Adds `text` to `menu` with `key`; triggering it clicks `button`.
    QAction* add(QMenu* menu, QPushButton* button, const QString& text, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pair {
        QPointer<QPushButton> button;
        QPointer<QAction> action;
    };
    QVector<Pair> pairs_;
};

} // namespace zuvori
