#include "ui/ButtonKeys.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPushButton>

namespace zuvori {

ButtonKeys::ButtonKeys(QObject* parent) : QObject(parent) {}

QAction* ButtonKeys::add(QMenu* menu, QPushButton* button, const QString& text, int key) {
    QAction* action = menu->addAction(text);
    action->setShortcut(QKeySequence(key));
    // A key held down repeats: "Program" would go out again and again, and the port
    // would open and close with every repeat.
    action->setAutoRepeat(false);
    action->setEnabled(button->isEnabled());
    connect(action, &QAction::triggered, button, [button] {
        // The click of a person: nothing when the button is locked at this moment, even
        // if the key was pressed before the item could follow it.
        if (button->isEnabled()) button->click();
    });
    // The change is seen as it is made, before anything else runs: an item enabled by a
    // reset notice takes its key at once.
    button->installEventFilter(this);
    pairs_.append({button, action});
    return action;
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        for (const Pair& pair : pairs_)
            if (pair.button == watched && pair.action) pair.action->setEnabled(pair.button->isEnabled());
    return QObject::eventFilter(watched, event);
}

} // namespace zuvori
