#include "ui/TypedLengthLimit.h"

#include <QLineEdit>

namespace zuvori {

TypedLengthLimit::TypedLengthLimit(int maxLength, QLineEdit* edit) : QValidator(edit), maxLength_(maxLength) {
    shownLength_ = int(edit->text().size());
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { shownLength_ = int(text.size()); });
}

void TypedLengthLimit::setWholeText(QLineEdit* edit, const QString& text) {
    // QLineEdit validates a program's setText too; the bound is the operator's only.
    auto* limit = qobject_cast<TypedLengthLimit*>(const_cast<QValidator*>(edit->validator()));
    if (limit) limit->bypassed_ = true;
    edit->setText(text);
    if (limit) limit->bypassed_ = false;
}

QValidator::State TypedLengthLimit::validate(QString& input, int& pos) const {
    if (bypassed_) return Acceptable;
    const int allowed = qMax(maxLength_, shownLength_);
    const int excess = int(input.size()) - allowed;
    if (excess <= 0) return Acceptable;
    // What was just inserted ends at the cursor: drop its tail.
    if (excess > pos) {
        emit typingCut(QString()); // none of it fits
        return Invalid;
    }
    emit typingCut(input.mid(pos - excess, excess));
    input.remove(pos - excess, excess);
    pos -= excess;
    return Acceptable;
}

} // namespace zuvori
