/*
 * Reorders the Tab chain by where controls sit in the window, and takes controls below a visible
 * height out of it. keepFocusInView stores each hidden control's focus policy in a dynamic
 * property and restores it once the control is back in view, so a later call with a new height
 * undoes an earlier one.
 */
#include "ui/FocusChain.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace zuvori {

namespace {
// Where a control keeps the focus policy it was built with while it is out of view.
constexpr char kOwnPolicy[] = "focusPolicyInView";

QPoint placeIn(const QWidget* window, const QWidget* control) {
    return control->mapTo(window, QPoint(0, 0));
}
} // namespace

void orderByRows(QList<QWidget*> controls) {
    if (controls.size() < 2) return;
    QWidget* window = controls.first()->window();
    // Taken before sorting so the sorted group is linked in after whatever preceded its first
    // member; skipped when that widget is itself in the group.
    QWidget* before = controls.first()->previousInFocusChain();
    std::stable_sort(controls.begin(), controls.end(), [window](const QWidget* a, const QWidget* b) {
        const QPoint pa = placeIn(window, a), pb = placeIn(window, b);
        // Compares top edges first, then left edges; stable_sort keeps the given order for
        // controls at the same point.
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    if (before && !controls.contains(before)) QWidget::setTabOrder(before, controls.first());
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void keepFocusInView(QWidget* window, int shownHeight) {
    QWidget* focused = window->focusWidget();
    bool focusCutOff = false;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool inView = placeIn(window, control).y() < shownHeight;
        const QVariant own = control->property(kOwnPolicy);
        // An unset property marks a control not yet stored, so a repeated call never overwrites
        // its built policy with NoFocus.
        if (!inView && !own.isValid() && control->focusPolicy() != Qt::NoFocus) {
            control->setProperty(kOwnPolicy, int(control->focusPolicy()));
            control->setFocusPolicy(Qt::NoFocus);
            if (control == focused || control->isAncestorOf(focused)) focusCutOff = true;
        } else if (inView && own.isValid()) {
            control->setFocusPolicy(Qt::FocusPolicy(own.toInt()));
            control->setProperty(kOwnPolicy, QVariant());
        }
    }
    if (!focusCutOff) return;
    // On to the next control that takes Tab, as the key itself would go.
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused;
         next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(window) && next->isEnabled() &&
            window->isAncestorOf(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    // No other control in the window takes Tab, so the focus is cleared rather than left on a
    // hidden control.
    focused->clearFocus();
}

} // namespace zuvori
