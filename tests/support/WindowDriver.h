#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace zuvori::test {

// What a person does with the window: click, pick from a list, type over a field.
inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks whatever control lies at `pos` of `parent`, as the mouse would.
inline QWidget* clickAt(QWidget* parent, QPoint pos) {
    QWidget* target = parent->childAt(pos);
    if (!target) return nullptr;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(parent, pos));
    return target;
}

// Opens the list and clicks its entry, also when that entry is already selected.
inline void pick(QComboBox* combo, int index) {
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window())) return;
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTest::qWait(1);
}

inline void typeOver(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The rows a list shows, top to bottom.
inline QStringList shownRows(const QAbstractItemView* view) {
    QStringList rows;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

} // namespace zuvori::test
