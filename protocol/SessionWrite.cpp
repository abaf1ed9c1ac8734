// "Write par." and the write frames: every value is checked before it goes, once when
// the write starts and again for each block as its frame leaves.
#include "model/FieldCheck.h"
#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"
#include "protocol/ModuleSession.h"

#include <algorithm>
#include <vector>

namespace zuvori {

namespace {
// The GPRS texts: counted texts that no range check guards.
bool isFreeText(Field field) {
    return !checkFor(field);
}

// Why a free text cannot go out as shown, or nothing. The password's characters are
// not repeated on screen: only where the offending one stands.
QString unsendableReason(Field field, const QString& text) {
    const auto character = unsendableCharacter(text);
    if (!character) return {};
    const QString name = parameterName(field);
    if (parameter(field).secret) {
        const qsizetype position = text.toUcs4().indexOf(*character) + 1;
        return QStringLiteral("%1: the character at position %2 cannot be sent to the module.")
            .arg(name)
            .arg(position);
    }
    return QStringLiteral("%1: %2 cannot be sent to the module.").arg(name, describeCharacter(*character));
}

// The window's two options and its tick give 1 or 0; values taken whole (a file, a
// record) may hold another byte that a module once held. It goes to no module.
QString oddByteReason(const ParameterValues& shown) {
    if (shown.ringMode && *shown.ringMode > 1)
        return QStringLiteral("%1: the byte %2 is neither RING-ALARM (1) nor RING-RESTORE (0).")
            .arg(QString::fromLatin1(setting(Holder::RingMode).name))
            .arg(*shown.ringMode);
    if (shown.outputReverseByte)
        return QStringLiteral("%1: the byte %2 is neither on (1) nor off (0).")
            .arg(QString::fromLatin1(setting(Holder::OutputReverse).name))
            .arg(*shown.outputReverseByte);
    return {};
}

} // namespace

// A refused "Write par.": nothing is sent, and the box says why. A write still sending
// frames goes on while the operator reads it.
void ModuleSession::refuse(std::optional<Field> field, const QString& detail) {
    if (field) emitEvent(event::FieldRejected{*field, true});
    emitEvent(event::ValueRefused{field, detail});
}

// A write still sending frames ends here, part sent: say so, and give the buttons it
// held back. One whose frames have all gone still ends with its acknowledgement and
// read-back.
void ModuleSession::refusalClosed() {
    timer(SessionTimer::WritePace, false);
    if (state_.writing())
        endWritePartSent(WriteFailure::RefusalClosed);
    else
        ignore(QStringLiteral("refusal closed"), QStringLiteral("no write is sending frames"));
}

void ModuleSession::endWritePartSent(WriteFailure reason, const QString& detail) {
    timer(SessionTimer::WritePace, false);
    state_.transfer = transfer::Idle{};
    progress(0);
    emitEvent(event::WriteFailed{reason, {}, detail, {}});
}

// "Write par.": checks the seventeen fields in their fixed order, then the GPRS texts,
// then the bytes of the ring mode and the output reverse.
// The first wrong number is emptied, a text that cannot be sent stays to be corrected;
// either way its label turns red and nothing is sent. When all pass the object number
// is rewritten as four digits, phone numbers lose their blanks, and the frames start
// from block 1.
void ModuleSession::write(const ParameterValues& shown) {
    emitEvent(event::WriteRequested{});
    for (const FieldCheck& check : fieldChecks()) {
        const CheckResult result = checkField(check, shown.text(check.field));
        if (result.wellFormed) emitEvent(event::FieldRejected{check.field, false});
        if (!result.passed) {
            const QString why = checkFailure(check, shown.text(check.field));
            emitEvent(event::FieldText{check.field, QString()});
            refuse(check.field, why);
            return;
        }
        if (result.rewrite) emitEvent(event::FieldText{check.field, *result.rewrite});
    }
    // A text goes out as shown or not at all; it stays in its box to be corrected.
    for (const Parameter& p : parameters()) {
        if (!isFreeText(p.field)) continue;
        emitEvent(event::FieldRejected{p.field, false});
        const QString reason = unsendableReason(p.field, shown.text(p.field));
        if (!reason.isEmpty()) {
            refuse(p.field, reason);
            return;
        }
    }
    if (const QString reason = oddByteReason(shown); !reason.isEmpty()) {
        refuse(std::nullopt, reason);
        return;
    }
    // The write replaces any read still running: its replies would mix with the
    // write's acknowledgements.
    if (state_.reading()) stopRead();
    // Answers still due to a stopped read stay counted, each with its wait: a write can
    // end at any tick (a refused frame, a closed box), and the read that follows must
    // not take one of them for its first reply. While the frames go they are counted
    // by the write's receive path, apart from its acknowledgements.
    if (!state_.settling()) timer(SessionTimer::ReplyTimeout, false);
    timer(SessionTimer::AckTimeout, false);
    transfer::Writing writing;
    writing.values = shown;
    state_.transfer = std::move(writing);
    state_.discardReceived = true;
    timer(SessionTimer::WritePace, true);
    emitEvent(event::WriteStarted{});
}

// One frame per tick. Acknowledgements are not waited for: the module's "!" after the
// last frame (seen by the receive path) ends the frames, and AckTimeout stops a write
// whose "!" never comes.
void ModuleSession::writeTick(const ParameterValues& shown) {
    const int index = state_.writeStep();
    if (index == 0) {
        // A tick left over from a write that has ended: the pacing stops.
        timer(SessionTimer::WritePace, false);
        ignore(QStringLiteral("WritePace tick"), QStringLiteral("no write is sending frames"));
        return;
    }
    // While the last acknowledgement is awaited the bar stays full.
    progress(index);
    if (index > kBlockCount) {
        ignore(QStringLiteral("WritePace tick"),
               QStringLiteral("every frame has gone: the module's acknowledgement is awaited"));
        return;
    }
    ParameterValues checked = shown;
    QString refusal;
    const Outcome outcome = sendBlock(index, checked, refusal);
    if (outcome == Outcome::LineLost) {
        lineLost();
        return;
    }
    if (outcome == Outcome::Refused) {
        endWritePartSent(WriteFailure::ValueRefused, refusal);
        return;
    }
    emitEvent(event::BlockSent{index});
    transfer::Writing& writing = *state_.writing();
    if (index < kBlockCount) {
        writing.step = qint16(index + 1);
        return;
    }
    state_.transfer = transfer::AwaitingLastAck{writing.readHeld, std::move(writing.written)};
    // The frames took longer than any answer still due is waited for: none is left to
    // come before the read-back.
    static_assert(kBlockCount * kWritePaceMs > kSettleWaits * kReplyTimeoutMs);
    if (state_.settling()) {
        state_.forgetStrayAnswers();
        timer(SessionTimer::ReplyTimeout, false);
    }
    // After the last frame only the module's acknowledgement is awaited, for a while.
    timer(SessionTimer::AckTimeout, TimerAction::Restart);
}

// Checks the field as "Write par." does; a wrong one is emptied (no label is coloured).
bool ModuleSession::passes(const FieldCheck& check, ParameterValues& shown) {
    const Field field = check.field;
    const CheckResult result = checkField(check, shown.text(field));
    if (!result.passed) {
        emitEvent(event::FieldText{field, QString()});
        shown.text(field).clear();
        return false;
    }
    if (result.rewrite) {
        emitEvent(event::FieldText{field, *result.rewrite});
        shown.text(field) = *result.rewrite;
    }
    return true;
}

ModuleSession::Outcome ModuleSession::sendBlock(int index, ParameterValues& shown, QString& refusal) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::Fields: {
        // The block's fields in the order of their checks.
        std::vector<Field> fields(fieldsOfBlock(index).begin(), fieldsOfBlock(index).end());
        std::sort(fields.begin(), fields.end(),
                  [](Field a, Field b) { return parameter(a).checkOrder < parameter(b).checkOrder; });
        for (const Field field : fields) {
            const FieldCheck* check = checkFor(field);
            if (check && !passes(*check, shown)) return Outcome::Refused;
            if (!check) refusal = unsendableReason(field, shown.text(field));
            if (!refusal.isEmpty()) {
                emitEvent(event::FieldRejected{field, true});
                return Outcome::Refused;
            }
        }
        break;
    }
    case Holder::RingMode:
        // With neither option chosen the last value read or written goes again.
        if (!shown.ringMode) shown.ringMode = lastRingMode_;
        lastRingMode_ = *shown.ringMode;
        break;
    case Holder::Masks:
    case Holder::OutputReverse:
        break;
    }
    const QByteArray payload = shown.encode(index);
    if (!send(frames::writeFrame(index, payload))) return Outcome::LineLost;
    state_.writing()->written.recordSent(index, payload);
    return Outcome::Sent;
}

} // namespace zuvori
