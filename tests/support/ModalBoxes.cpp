/*
 * Every 5 ms, takes the active modal QMessageBox, records its text, detail and title once, marks
 * it with a property, and clicks its OK button after closeAfterMs.
 */
#include "support/ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace zuvori::test {

ModalBoxes::ModalBoxes(int closeAfterMs) : closeAfterMs_(closeAfterMs) {
    connect(&poller_, &QTimer::timeout, this, &ModalBoxes::poll);
    poller_.start(5);
}

void ModalBoxes::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The property stops a box that stays open across several polls from being recorded twice.
    if (!box || box->property("zuvoriSeen").toBool()) return;
    box->setProperty("zuvoriSeen", true);
    texts << box->text();
    details << box->informativeText();
    titles << box->windowTitle();
    // The box may already be gone when the timer fires; QPointer turns that into a skipped click.
    QPointer<QMessageBox> guarded(box);
    QTimer::singleShot(closeAfterMs_, this, [guarded] {
        if (guarded) guarded->button(QMessageBox::Ok)->click();
    });
}

} // namespace zuvori::test
