#pragma once

#include "model/Fields.h"

#include <QObject>
#include <QString>
#include <map>

class QLineEdit;
class QWidget;

namespace zuvori {

// What a parameter field means and what becomes of what is typed into it, in the
// status bar's words: on entering a field, its meaning, unit and range from the
// parameter table; when typing is cut at the field's length; when a value leaves the
// field in a form other than the one the module will get (a fraction rounded, an
// exponent written out, the object number in four digits) or outside its range.
class FieldNarration : public QObject {
    Q_OBJECT
public:
    // Follows the parameter fields found among `window`'s children.
    explicit FieldNarration(QWidget* window, QObject* parent = nullptr);

    // The field's meaning, unit and range ("Alarm sense time: 2–250 tenths of a second
    // (0.2–25.0 s)").
    static QString meaning(Field field);
    // What becomes of `text` on its way to the module, when that is not `text` itself;
    // empty when it goes as it stands, or is no number at all.
    static QString fate(Field field, const QString& text);

signals:
    void said(const QString& sentence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<QLineEdit*, Field> fields_;
    bool fateShown_ = false;
};

} // namespace zuvori
