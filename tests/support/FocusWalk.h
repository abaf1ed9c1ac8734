#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace zuvori::test {

// Presses Tab `presses` times, as the operator does, and notes which control holds the
// focus after each press (its objectName), and whether any of them lay below the
// visible part of `window`.
struct FocusWalk {
    QStringList names;
    QStringList outOfView;
};

inline bool inView(const QWidget* window, const QWidget* control) {
    const QRect shown = window->rect();
    return shown.contains(QRect(control->mapTo(window, QPoint(0, 0)), control->size()).center());
}

inline FocusWalk walkWithTab(QWidget* window, int presses) {
    FocusWalk walk;
    for (int i = 0; i < presses; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now) break;
        walk.names << now->objectName();
        if (!inView(window, now)) walk.outOfView << now->objectName();
    }
    return walk;
}

} // namespace zuvori::test
