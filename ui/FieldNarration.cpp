#include "ui/FieldNarration.h"

#include "model/FieldCheck.h"
#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"
#include "model/ShownValue.h"
#include "ui/ControlCatalogue.h"
#include "ui/TypedLengthLimit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace zuvori {

namespace {
const QString kDash = QStringLiteral("\u2013");

// The parameter's meaning in a few words, as the customer's record names it.
QString readableName(Field field) {
    return QString::fromLatin1(parameter(field).recordName);
}

// What one step of the number stands for, in words.
QString unitWords(const Unit& unit) {
    switch (unit.tenths) {
    case 1:
        return QStringLiteral("tenths of a second");
    case 10:
        return QStringLiteral("seconds");
    case 100:
        return QStringLiteral("tens of seconds");
    default:
        return QStringLiteral("steps of %1.%2 %3")
            .arg(unit.tenths / 10)
            .arg(unit.tenths % 10)
            .arg(unit.symbol);
    }
}

QString range(const Parameter& p) {
    return QStringLiteral("%1%2%3").arg(p.min).arg(kDash).arg(p.max);
}

QString characters(int count) {
    return count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count);
}

} // namespace

FieldNarration::FieldNarration(QWidget* window, QObject* parent) : QObject(parent) {
    for (const auto& control : catalogue::fieldControls()) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(control.objectName));
        if (!edit) continue;
        const Field field = control.field;
        fields_[edit] = field;
        edit->installEventFilter(this);
        if (auto* limit = qobject_cast<const TypedLengthLimit*>(edit->validator()))
            connect(limit, &TypedLengthLimit::typingCut, this, [this, field, limit](const QString& dropped) {
                const QString most = QStringLiteral("%1 takes at most %2")
                                         .arg(readableName(field), characters(limit->maxLength()));
                // A secret's cut-off end is counted: the bar is read by whoever stands by.
                const QString left = !parameter(field).secret
                                         ? QStringLiteral("\"%1\" was left out").arg(dropped)
                                         : characters(int(dropped.size())) +
                                               (dropped.size() == 1 ? QStringLiteral(" was left out")
                                                                    : QStringLiteral(" were left out"));
                emit said(dropped.isEmpty() ? most : most + QStringLiteral(": ") + left);
            });
        // Said as the operator leaves the field, while what was typed is still in view.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            const QString sentence = fate(field, edit->text());
            if (sentence.isEmpty()) return;
            emit said(sentence);
            // Tab goes on to the next field at once: what became of this one stays in
            // view rather than give way to the next field's meaning.
            fateShown_ = true;
            QTimer::singleShot(0, this, [this] { fateShown_ = false; });
        });
    }
}

QString FieldNarration::meaning(Field field) {
    const Parameter& p = parameter(field);
    const QString name = readableName(field);
    if (p.width == Width::None)
        return p.checkOrder > 0 ? QStringLiteral("%1: digits, up to %2").arg(name, characters(p.maxLength))
                                : QStringLiteral("%1: text, up to %2").arg(name, characters(p.maxLength));
    QString said = QStringLiteral("%1: %2").arg(name, range(p));
    if (p.unit.tenths > 0) {
        QString least = shownValue(field, QString::number(p.min));
        least.chop(int(qstrlen(p.unit.symbol)) + 1); // the unit once, after the range
        said += QStringLiteral(" %1 (%2%3%4)")
                    .arg(unitWords(p.unit), least, kDash, shownValue(field, QString::number(p.max)));
    }
    if (p.alsoAllowed >= 0) said += QStringLiteral(", or %1").arg(p.alsoAllowed);
    if (p.rewriteFourDigits) said += QStringLiteral(", written as four digits");
    return said;
}

QString FieldNarration::fate(Field field, const QString& text) {
    const FieldCheck* check = checkFor(field);
    if (!check || check->width == Width::None || !isNumeric(text)) return {};
    const CheckResult result = checkField(*check, text);
    if (!result.passed) return checkFailure(*check, text) + QStringLiteral("; Write par. refuses it");
    const QString written = result.rewrite.value_or(QString::number(*result.value));
    if (written == text) return {};
    const QString why = *numericValue(text) != double(*result.value)
                            ? QStringLiteral(": the module takes whole numbers, halves go to the even one")
                        : check->rewriteFourDigits ? QStringLiteral(": the object number has four digits")
                                                   : QString();
    return QStringLiteral("%1: %2 is written as %3%4").arg(readableName(field), text.trimmed(), written, why);
}

bool FieldNarration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn || fateShown_) return QObject::eventFilter(watched, event);
    // Coming back to the window, or out of a list, the field was already said.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        if (const auto found = fields_.find(static_cast<QLineEdit*>(watched)); found != fields_.end())
            emit said(meaning(found->second));
    return QObject::eventFilter(watched, event);
}

} // namespace zuvori
