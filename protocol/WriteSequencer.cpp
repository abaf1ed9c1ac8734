#include "protocol/WriteSequencer.h"

#include "model/FieldCheck.h"
#include "protocol/Frames.h"

namespace zuvori {

namespace {
const QString kWriteCaption = QStringLiteral(" Write... ");
} // namespace

void writeCommand(LinkState& state, TerminalView& view) {
    view.setStatus(kWriteCaption);
    for (const FieldCheck& check : fieldChecks()) {
        const CheckResult result = checkField(check, view.text(check.field));
        if (result.wellFormed) view.setLabelAlarm(check.field, false);
        if (!result.passed) {
            view.setText(check.field, QString());
            view.setLabelAlarm(check.field, true);
            view.showMessage(QStringLiteral("Error parameters!!!"));
            view.setTimerEnabled(ModuleTimer::Timer3, false);
            view.setStatus(QStringLiteral(" Program mode "));
            return;
        }
        if (result.rewrite) view.setText(check.field, *result.rewrite);
    }
    state.writeStep = 1;
    view.setTimerEnabled(ModuleTimer::Timer3, true);
    state.readDelay = LinkState::kSet;
    view.setStatus(kWriteCaption);
}

void WriteSequencer::tick() {
    if (reportingFailure_) return;
    // While the last acknowledgement is awaited the bar stays full.
    view_.setProgress(qBound(0, int(state_.writeStep), kBlockCount));
    const int index = state_.writeStep;
    if (index < 1 || index > kBlockCount) return;
    if (!sendBlock(index)) {
        reportingFailure_ = true;
        view_.showMessage(QStringLiteral("Error writing EEPROM parameters!!!"));
        view_.setTimerEnabled(ModuleTimer::Timer3, false);
        reportingFailure_ = false;
        return;
    }
    state_.writeStep = qint16(index + 1);
}

// Checks the field as "Write par." does; a wrong one is emptied (no label is coloured).
bool WriteSequencer::passes(Field field, qint64* value) {
    const FieldCheck* check = checkFor(field);
    const CheckResult result = checkField(*check, view_.text(field));
    if (!result.passed) {
        view_.setText(field, QString());
        return false;
    }
    if (result.rewrite) view_.setText(field, *result.rewrite);
    if (value) *value = result.value.value_or(0);
    return true;
}

bool WriteSequencer::sendBlock(int index) {
    const Block& blk = block(index);
    QByteArray payload;
    switch (blk.holder) {
    case Holder::TextBox: {
        const Field field = *blk.field;
        qint64 value = 0;
        if (checkFor(field) && !passes(field, &value)) return false;
        if (blk.shape == Shape::CountedText)
            payload = frames::countedText(view_.text(field));
        else
            payload.append(char(value));
        break;
    }
    case Holder::Identity:
        if (!passes(Field::Sys) || !passes(Field::Obj) || !passes(Field::RF)) return false;
        payload = frames::textBytes(view_.text(Field::Sys) + view_.text(Field::RF) + view_.text(Field::Obj));
        break;
    case Holder::Masks: {
        char first = 0;
        char second = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (view_.isChecked(CheckArray::Check9, bit)) first = char(first | (1 << bit));
            if (view_.isChecked(CheckArray::Check8, bit)) second = char(second | (1 << bit));
        }
        payload.append(first).append(second);
        break;
    }
    case Holder::RingMode:
        // With neither option selected the last value read or written goes again.
        if (view_.isRingOptionSelected(0)) state_.ringModeValue = 1;
        if (view_.isRingOptionSelected(1)) state_.ringModeValue = 0;
        payload.append(char(state_.ringModeValue));
        break;
    case Holder::OutputReverse:
        state_.outputReverseValue = view_.isOutputReverseChecked() ? 1 : 0;
        payload.append(char(state_.outputReverseValue));
        break;
    }
    view_.send(frames::writeFrame(index, payload));
    return true;
}

} // namespace zuvori
