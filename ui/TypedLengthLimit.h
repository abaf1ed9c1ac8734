#pragma once

#include <QValidator>

class QLineEdit;

namespace zuvori {

// Bounds what the operator types or pastes into a box, and only that: a text the
// program sets (a read from the module) is kept whole, which QLineEdit::setMaxLength
// would cut. A paste that would pass the bound keeps as much of itself as fits; a box
// already holding a longer text takes no more characters.
class TypedLengthLimit : public QValidator {
    Q_OBJECT
public:
    TypedLengthLimit(int maxLength, QLineEdit* edit);

    // Shows a text the program puts into the box, whatever its length.
    static void setWholeText(QLineEdit* edit, const QString& text);

    int maxLength() const { return maxLength_; }
    State validate(QString& input, int& pos) const override;

signals:
    // What the operator typed or pasted and the box did not take, for want of room.
    void typingCut(const QString& dropped) const;

private:
    int maxLength_;
    int shownLength_ = 0; // length of the text last shown, however it got there
    bool bypassed_ = false;
};

} // namespace zuvori
