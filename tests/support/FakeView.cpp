/*
 * Fills every field from its default text and ticks the boxes a fresh window shows; sentBytes
 * joins all sent frames in the order they were sent.
 */
#include "support/FakeView.h"

namespace zuvori::test {

FakeView::FakeView() {
    for (const auto& info : allFields())
        texts[info.field] = QString::fromLatin1(info.defaultText);
    check8[1] = true;
    check9[6] = true;
    check9[7] = true;
}

QByteArray FakeView::sentBytes() const {
    QByteArray all;
    for (const auto& frame : sent)
        all += frame;
    return all;
}

} // namespace zuvori::test
