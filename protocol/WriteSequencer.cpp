#include "protocol/WriteSequencer.h"

#include "model/FieldCheck.h"
#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ProgramControls.h"
#include "protocol/TransferFaults.h"

namespace zuvori {

namespace {
const QString kWriteCaption = QStringLiteral(" Write... ");

// The GPRS texts: counted texts that no range check guards.
bool isFreeText(Field field) {
    return !checkFor(field);
}

const QString kFlagsName = QStringLiteral("SMS/ring flags");

// A field as its label names it, without the colon.
QString operatorName(Field field) {
    QString name = QString::fromLatin1(fieldInfo(field).labelCaption).trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name;
}

// Why a free text cannot go out as shown, or nothing. The password's characters are
// not repeated on screen: only where the offending one stands.
QString unsendableReason(Field field, const QString& text) {
    const auto character = unsendableCharacter(text);
    if (!character) return {};
    const QString name = operatorName(field);
    if (field == Field::APNps) {
        const qsizetype position = text.toUcs4().indexOf(*character) + 1;
        return QStringLiteral("%1: the character at position %2 cannot be sent to the module.")
            .arg(name)
            .arg(position);
    }
    return QStringLiteral("%1: %2 cannot be sent to the module.").arg(name, describeCharacter(*character));
}

// A number box whose value travels as one raw byte.
bool travelsAsOneByte(Field field) {
    for (int index = 1; index <= kBlockCount; ++index) {
        const Block& blk = block(index);
        if (blk.holder == Holder::TextBox && blk.shape == Shape::OneByte && blk.field == field) return true;
    }
    return false;
}

// Why a value byte cannot go out, or nothing. A reset notice counts wherever it stands
// in what the module sends, so a reply carrying the byte would lock the window instead
// of reading back. (The confirmation byte counts only inside a reset window, where no
// reply is taken, so as a value it reads back.)
QString signalByteReason(const QString& name, const QString& shown, int byte) {
    if (byte != quint8(frames::kResetNotice)) return {};
    return QStringLiteral("%1: %2 cannot be sent to the module: it travels as the byte A4, which the module "
                          "also sends as its reset notice, and would not read back. Choose another value.")
        .arg(name, shown);
}

int maskByte(const TerminalView& view, CheckArray array) {
    int byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (view.isChecked(array, bit)) byte |= 1 << bit;
    return byte;
}

QString flagsReason(const TerminalView& view) {
    for (CheckArray array : {CheckArray::Check9, CheckArray::Check8}) {
        const int byte = maskByte(view, array);
        const QString reason = signalByteReason(
            kFlagsName, QStringLiteral("the ticks giving %1").arg(QString::number(byte, 16).toUpper()), byte);
        if (!reason.isEmpty()) return reason;
    }
    return {};
}

void refuse(LinkState& state, TerminalView& view, std::optional<Field> field, const QString& detail) {
    if (field) view.setLabelAlarm(*field, true);
    const bool writeWasRunning = writeRunning(state);
    // Said before the box: whatever ends while it is open says how it ended.
    if (!writeWasRunning) view.setStatus(QStringLiteral(" Program mode "));
    view.showMessage(QStringLiteral("Error parameters!!!"), detail);
    view.setTimerEnabled(ModuleTimer::Timer3, false);
    // A write still sending frames (they go on while the box is open) ends here, part
    // sent: say so, and give the buttons it held back. One whose frames have all gone
    // still ends with its acknowledgement and read-back.
    if (state.writeStep >= 1 && state.writeStep <= kBlockCount) {
        state.writeStep = 0;
        state.readDelay = false;
        view.setProgress(0);
        view.setStatus(QStringLiteral(" Write ERROR !"));
        releaseAfterWrite(state, view);
        return;
    }
}
} // namespace

void writeCommand(LinkState& state, TerminalView& view) {
    view.setStatus(kWriteCaption);
    for (const FieldCheck& check : fieldChecks()) {
        const CheckResult result = checkField(check, view.text(check.field));
        if (result.wellFormed) view.setLabelAlarm(check.field, false);
        if (!result.passed) {
            view.setText(check.field, QString());
            refuse(state, view, check.field, QString());
            return;
        }
        if (result.rewrite) view.setText(check.field, *result.rewrite);
        if (travelsAsOneByte(check.field) && result.value) {
            const QString reason = signalByteReason(operatorName(check.field), QString::number(*result.value),
                                                    int(*result.value));
            if (!reason.isEmpty()) {
                refuse(state, view, check.field, reason);
                return;
            }
        }
    }
    if (const QString reason = flagsReason(view); !reason.isEmpty()) {
        refuse(state, view, std::nullopt, reason);
        return;
    }
    // A text goes out as shown or not at all; it stays in its box to be corrected.
    for (const FieldInfo& info : allFields()) {
        if (!isFreeText(info.field)) continue;
        view.setLabelAlarm(info.field, false);
        const QString reason = unsendableReason(info.field, view.text(info.field));
        if (!reason.isEmpty()) {
            refuse(state, view, info.field, reason);
            return;
        }
    }
    // The write replaces any read still running: its replies would mix with the
    // write's acknowledgements.
    if (state.readStep || state.verifying) stopRead(state, view);
    view.setTimerEnabled(ModuleTimer::AckTimeout, false);
    state.written.start();
    state.discardReceived = true;
    state.writeStep = 1;
    view.setTimerEnabled(ModuleTimer::Timer3, true);
    state.readDelay = true;
    view.setStatus(kWriteCaption);
    holdForWrite(view);
}

void WriteSequencer::tick() {
    if (reportingFailure_) return;
    // While the last acknowledgement is awaited the bar stays full.
    view_.setProgress(qBound(0, int(state_.writeStep), kBlockCount));
    const int index = state_.writeStep;
    if (index < 1 || index > kBlockCount) return;
    const Outcome outcome = sendBlock(index);
    if (outcome == Outcome::LineLost) {
        lineLost(state_, view_);
        return;
    }
    if (outcome == Outcome::Refused) {
        reportingFailure_ = true;
        view_.setTimerEnabled(ModuleTimer::Timer3, false);
        state_.writeStep = 0;
        state_.readDelay = false;
        view_.setProgress(0);
        view_.setStatus(QStringLiteral(" Write ERROR !"));
        releaseAfterWrite(state_, view_);
        view_.showMessage(QStringLiteral("Error writing EEPROM parameters!!!"), refusal_);
        reportingFailure_ = false;
        return;
    }
    state_.writeStep = qint16(index + 1);
    // After the last frame only the module's acknowledgement is awaited, for a while.
    if (state_.writeStep == 22) view_.restartTimer(ModuleTimer::AckTimeout);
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

WriteSequencer::Outcome WriteSequencer::sendBlock(int index) {
    const Block& blk = block(index);
    QByteArray payload;
    refusal_.clear();
    switch (blk.holder) {
    case Holder::TextBox: {
        const Field field = *blk.field;
        qint64 value = 0;
        if (checkFor(field) && !passes(field, &value)) return Outcome::Refused;
        if (blk.shape == Shape::OneByte) {
            refusal_ = signalByteReason(operatorName(field), QString::number(value), int(value));
            if (!refusal_.isEmpty()) {
                view_.setLabelAlarm(field, true);
                return Outcome::Refused;
            }
        }
        if (isFreeText(field)) {
            refusal_ = unsendableReason(field, view_.text(field));
            if (!refusal_.isEmpty()) {
                view_.setLabelAlarm(field, true);
                return Outcome::Refused;
            }
        }
        if (blk.shape == Shape::CountedText)
            payload = frames::countedText(view_.text(field));
        else
            payload.append(char(value));
        break;
    }
    case Holder::Identity:
        if (!passes(Field::Sys) || !passes(Field::Obj) || !passes(Field::RF)) return Outcome::Refused;
        payload = frames::textBytes(view_.text(Field::Sys) + view_.text(Field::RF) + view_.text(Field::Obj));
        break;
    case Holder::Masks:
        refusal_ = flagsReason(view_);
        if (!refusal_.isEmpty()) return Outcome::Refused;
        payload.append(char(maskByte(view_, CheckArray::Check9)))
            .append(char(maskByte(view_, CheckArray::Check8)));
        break;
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
    if (!view_.send(frames::writeFrame(index, payload))) return Outcome::LineLost;
    state_.written.recordSent(index, payload);
    return Outcome::Sent;
}

} // namespace zuvori
