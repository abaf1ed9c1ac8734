/*
 * Turns session events, one at a time and in order, into captions and boxes, while keeping control
 * state and the lock and write flags from one fold() to the next. lock() derives the controls from
 * the lock. holdForWrite() and releaseAfterWrite() take the clear, read and active buttons away
 * around a write and give them back. The helpers in the anonymous namespace turn read and write
 * failures into box texts.
 */
#include "ui/SessionScreen.h"

#include <variant>

namespace zuvori {

namespace {
// The window's words for what the session says happened: the captions of `labStat`
// as the design has them (one blank before and after the words), and the boxes.
namespace text {
const QString kReset = QStringLiteral(" RESET ");
const QString kProgramMode = QStringLiteral(" Program mode ");
const QString kRead = QStringLiteral(" Read... ");
const QString kWrite = QStringLiteral(" Write... ");
const QString kDeviceError = QStringLiteral(" Device ERROR !");
const QString kReadError = QStringLiteral(" Read ERROR !");
const QString kWriteError = QStringLiteral(" Write ERROR !");
const QString kWriteVerified = QStringLiteral(" Write verified ");
const QString kActiveMode = QStringLiteral(" Active mode ");
const QString kResetTheModule = QStringLiteral(" Reset the module ");

const QString kErrorParameters = QStringLiteral("Error parameters!!!");
const QString kErrorWriting = QStringLiteral("Error writing EEPROM parameters!!!");
const QString kActiveNotSent =
    QStringLiteral("\"Active\" could not be sent: the COM port is closed.\n\nThe module "
                   "has not left program mode. Open the port and press Active again.");
const QString kNoAnswer =
    QStringLiteral("The module did not answer block %1.\n\nCheck that the cable is in and "
                   "that the module is in program mode (reset it and press Program), then "
                   "try again.");
const QString kSpoilt =
    QStringLiteral("The module's replies to block %1 came spoilt %2 times in a row.\n\nCheck "
                   "the cable and its connectors, then try again.");
const QString kRequestNotSent = QStringLiteral("The read request could not be sent: the COM port is closed.");
const QString kNotVerified = QStringLiteral("The write could not be verified: %1");
const QString kReadBackCutOff = QStringLiteral("the read-back was cut off.");
const QString kStoppedByActive =
    QStringLiteral("The write was stopped by \"Active\" before it was verified.");
const QString kNotConfirmed =
    QStringLiteral("The module did not confirm the write.\n\nIt may hold a partly written "
                   "configuration: check the cable and that the module is in program "
                   "mode, then write again.");
const QString kLineLost =
    QStringLiteral("The line to the module was lost during the write.\n\nThe module may now "
                   "hold a partly written configuration: write it again once the line is "
                   "back.");
const QString kDiffers = QStringLiteral("The module does not hold what was written.");
const QString kDifference = QStringLiteral("%1: sent \"%2\", the module holds \"%3\"");
} // namespace text

// Why a read stopped, for its box; nothing when the line went (the port says so).
QString readFailure(const event::ReadFailed& failed) {
    // LineLost gives an empty text, and callers show no box for an empty text.
    switch (failed.reason) {
    case ReadFailure::NoAnswer:
        return text::kNoAnswer.arg(failed.block);
    case ReadFailure::Spoilt:
        return text::kSpoilt.arg(failed.block).arg(failed.attempts);
    case ReadFailure::PortClosed:
        return text::kRequestNotSent;
    case ReadFailure::LineLost:
        break;
    }
    // Reached for LineLost and for any value outside the listed reasons.
    return {};
}

// One line per difference, for example name N, sent "a", held "b" gives: N: sent "a", the module
// holds "b".
QString differenceList(const QList<WriteDifference>& differences) {
    QStringList lines;
    for (const WriteDifference& d : differences)
        lines << text::kDifference.arg(d.name, d.first, d.second);
    return lines.join(QLatin1Char('\n'));
}

std::optional<SessionBox> writeFailure(const event::WriteFailed& failed) {
    switch (failed.reason) {
    case WriteFailure::RefusalClosed:
        // The refusal box that ended this write is shown when ValueRefused comes, with refusal
        // set, so no second box is made here.
        return std::nullopt;
    case WriteFailure::ValueRefused:
        return SessionBox{text::kErrorWriting, failed.detail, false};
    case WriteFailure::StoppedByActive:
        return SessionBox{text::kStoppedByActive, QString(), false};
    case WriteFailure::NotConfirmed:
        return SessionBox{text::kNotConfirmed, QString(), false};
    case WriteFailure::LineLost:
        return SessionBox{text::kLineLost, QString(), false};
    case WriteFailure::ReadBackFailed: {
        const QString why = readFailure(failed.readBack);
        // A read-back lost with the line gives an empty reason, which becomes the cut-off wording.
        return SessionBox{text::kNotVerified.arg(why.isEmpty() ? text::kReadBackCutOff : why), QString(),
                          false};
    }
    case WriteFailure::Differs:
        return SessionBox{text::kDiffers, differenceList(failed.differences), false};
    }
    return std::nullopt;
}
} // namespace

SessionShown SessionScreen::fold(const QList<SessionEvent>& events) {
    // Captions and boxes start empty on each call; controls_, unlocked_ and writeRunning_ carry
    // over.
    SessionShown shown;
    for (const SessionEvent& event : events)
        show(event, shown);
    return shown;
}

void SessionScreen::show(const SessionEvent& event, SessionShown& shown) {
    QStringList& caption = shown.captions;
    if (const auto* e = std::get_if<event::ResetNoticeSeen>(&event)) {
        // Only the alternative matters here; the notice's fields are not used.
        Q_UNUSED(e);
        caption << text::kReset;
        // lock(true) takes away every program-mode control and offers Program.
        lock(true);
    } else if (std::holds_alternative<event::ProgramModeConfirmed>(event)) {
        caption << text::kProgramMode;
        lock(false);
    } else if (std::holds_alternative<event::ResetWindowClosed>(event)) {
        // "Program" works only inside the window a reset notice opens.
        controls_.program = false;
        caption << text::kResetTheModule;
    } else if (std::holds_alternative<event::DataOutOfTurn>(event)) {
        controls_.program = false;
        caption << text::kDeviceError;
    } else if (std::holds_alternative<event::OtherModule>(event)) {
        // Program is turned off after lock(true), which would otherwise offer it; swapping the two
        // lines would leave Program enabled.
        lock(true);
        controls_.program = false;
        caption << text::kResetTheModule;
    } else if (std::holds_alternative<event::PortClosed>(event)) {
        // A closed port sets no caption and leaves the lock as it stands; only Program goes.
        controls_.program = false;
    } else if (std::holds_alternative<event::ActiveSent>(event)) {
        caption << text::kActiveMode;
        // Same order as for OtherModule: lock first, then take Program away.
        lock(true);
        controls_.program = false;
    } else if (std::holds_alternative<event::ActiveNotSent>(event)) {
        shown.boxes << SessionBox{text::kActiveNotSent, QString(), false};
    } else if (std::holds_alternative<event::ReadStarted>(event) ||
               std::holds_alternative<event::ReadHeldForWrite>(event)) {
        caption << text::kRead;
    } else if (std::holds_alternative<event::ReplyTaken>(event)) {
        caption << text::kProgramMode;
    } else if (std::holds_alternative<event::WriteRequested>(event)) {
        caption << text::kWrite;
    } else if (std::holds_alternative<event::WriteStarted>(event)) {
        caption << text::kWrite;
        // Set before holdForWrite(), so any lock(false) that comes during the write keeps clear,
        // read and active off.
        writeRunning_ = true;
        holdForWrite();
    } else if (const auto* e = std::get_if<event::ValueRefused>(&event)) {
        // A write that goes on keeps its caption; whatever ends it says how.
        if (!writeRunning_) caption << text::kProgramMode;
        // refusal is true, so the window calls refusalClosed() once the operator closes this box.
        shown.boxes << SessionBox{text::kErrorParameters, e->reason, true};
    } else if (const auto* e = std::get_if<event::ReadFailed>(&event)) {
        caption << text::kReadError;
        const QString why = readFailure(*e);
        // No box when the line was lost, since readFailure() gives nothing then.
        if (!why.isEmpty()) shown.boxes << SessionBox{why, QString(), false};
    } else if (const auto* e = std::get_if<event::WriteFailed>(&event)) {
        caption << text::kWriteError;
        // Cleared before releaseAfterWrite(), so a later lock(false) enables every control again.
        writeRunning_ = false;
        releaseAfterWrite();
        // writeFailure() yields nothing for RefusalClosed, so only the caption changes then.
        if (const auto box = writeFailure(*e)) shown.boxes << *box;
    } else if (std::holds_alternative<event::WriteVerified>(event)) {
        caption << text::kWriteVerified;
        writeRunning_ = false;
        releaseAfterWrite();
    }
}

// A reset notice locks the program-mode controls and offers "Program"; the module's
// confirmation unlocks them. A write running on keeps "Read par.", "Active" and
// "Clear" back until it ends: they would cut it off or empty what it still sends.
void SessionScreen::lock(bool locked) {
    // Example: lock(false) while a write runs enables the fields and Write par., but Clear, Read
    // par. and Active stay off until the write ends.
    unlocked_ = !locked;
    controls_.fields = !locked;
    controls_.clear = !locked && !writeRunning_;
    controls_.read = !locked && !writeRunning_;
    controls_.write = !locked;
    // Program is usable exactly when the program-mode controls are locked.
    controls_.program = locked;
    controls_.active = !locked && !writeRunning_;
}

void SessionScreen::holdForWrite() {
    controls_.clear = false;
    controls_.read = false;
    controls_.active = false;
}

// Gives the buttons back once the write has ended, unless program mode has been left
// or lost meanwhile.
void SessionScreen::releaseAfterWrite() {
    // If a lock came meanwhile, lock(true) has already turned these off, and they stay off.
    if (!unlocked_) return;
    controls_.clear = true;
    controls_.read = true;
    controls_.active = true;
}

} // namespace zuvori
