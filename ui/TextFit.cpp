#include "ui/TextFit.h"

#include "model/ParameterCatalogue.h"
#include "ui/ControlCatalogue.h"
#include "ui/TypedLengthLimit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <functional>

namespace zuvori {

namespace {
constexpr double kSmallestPoints = 5.0;
constexpr double kStepPoints = 0.25;

// Lowers the widget's font until `needed` fits `room` pixels, upright and in italics
// (the mark of an unwritten edit) alike.
void fit(QWidget* widget, int room, const std::function<int(const QFontMetrics&)>& needed) {
    QFont font = widget->font();
    const auto width = [&](QFont f) {
        f.setItalic(false);
        const int upright = needed(QFontMetrics(f));
        f.setItalic(true);
        return std::max(upright, needed(QFontMetrics(f)));
    };
    bool changed = false;
    while (width(font) > room && font.pointSizeF() - kStepPoints >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kStepPoints);
        changed = true;
    }
    if (changed) widget->setFont(font);
}

int textWidth(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text);
}

// The room for the text of a check box or an option button: its width less the
// indicator and the gap after it.
int captionRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const int indicator = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    const int spacing = style->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    return button->width() - indicator - spacing;
}

// The room for a line edit's text: its contents less the margins the edit keeps and
// the cursor.
int editRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int kEditMargin = 2; // what QLineEdit keeps on each side of its text
    return contents.width() - margins.left() - margins.right() - 2 * kEditMargin - 1;
}

// The widest a number of `length` characters can be: digits, and a leading "+".
int widestNumber(const QFontMetrics& metrics, int length) {
    int widest = metrics.horizontalAdvance(QLatin1Char('+'));
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest * length;
}
} // namespace

void fitDesignedTexts(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap()) continue;
        const QString text = label->text();
        fit(label, label->contentsRect().width() - 2 * label->margin(),
            [text](const QFontMetrics& m) { return textWidth(m, text); });
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        if (text.isEmpty()) continue;
        if (qobject_cast<QPushButton*>(button)) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            fit(button, button->width() - margin - 2 * frame,
                [text](const QFontMetrics& m) { return textWidth(m, text); });
        } else {
            fit(button, captionRoom(button), [text](const QFontMetrics& m) { return textWidth(m, text); });
        }
    }
    // The numbers a field takes are shown whole as long as the field lets one be typed.
    for (const catalogue::FieldControl& control : catalogue::fieldControls()) {
        if (parameter(control.field).checkOrder == 0) continue;
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(control.objectName));
        if (!edit) continue;
        const int length = parameter(control.field).maxLength;
        fit(edit, editRoom(edit), [length](const QFontMetrics& m) { return widestNumber(m, length); });
    }
}

} // namespace zuvori
