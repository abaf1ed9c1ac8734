/*
 * Keeps one status sentence and emits changed() only when the text differs from the last one.
 * follow() runs outcome() over each event, which updates counters and timers and says how things
 * ended, then sayPhase() replaces that with a per-block sentence while the session, read through
 * the reference kept at construction, is writing or reading. A 100 ms timer repeats countDown()
 * while the reset window stays open. Port changes come in through their own calls, and portOpen_
 * lets a failed read be told apart from a closed port.
 */
#include "ui/StatusNarration.h"

#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

namespace {
// A write that did not end verified: that it did not finish only when its frames went
// unconfirmed; one whose frames the module all took but whose read-back stopped says so.
QString writeEnding(const event::WriteFailed& failed) {
    // Differences come first whatever the reason: three of them give "3 parameters differ after
    // the write".
    const qsizetype n = failed.differences.size();
    if (n == 1) return QStringLiteral("1 parameter differs after the write");
    if (n > 1) return QStringLiteral("%1 parameters differ after the write").arg(n);
    // Any ending without differences other than a failed read-back, such as an unconfirmed frame
    // or a refusal.
    if (failed.reason != WriteFailure::ReadBackFailed)
        return QStringLiteral("The write did not finish: write again");
    const event::ReadFailed& readBack = failed.readBack;
    switch (readBack.reason) {
    case ReadFailure::NoAnswer:
        return QStringLiteral("The write could not be verified: no answer from the module (block %1)")
            .arg(readBack.block);
    case ReadFailure::Spoilt:
        return QStringLiteral("The write could not be verified: spoilt replies to block %1")
            .arg(readBack.block);
    case ReadFailure::PortClosed:
    case ReadFailure::LineLost:
        break;
    }
    // PortClosed, LineLost and any unlisted reason all end here.
    return QStringLiteral("The write could not be verified: the read-back was cut off");
}
} // namespace

StatusNarration::StatusNarration(const ModuleSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    // 100 ms matches the one decimal shown, so each tick can change the tenths.
    resetCountdown_.setInterval(100);
    connect(&resetCountdown_, &QTimer::timeout, this, [this] { countDown(); });
    // No slot can be connected while the object is still being built, so this first sentence is
    // seen only through sentence().
    tell(QStringLiteral("Open the port, then reset the module"));
}

void StatusNarration::tell(const QString& sentence) {
    // Repeated texts emit nothing, so a countdown tick that shows the same tenths makes no signal.
    if (sentence == sentence_) return;
    sentence_ = sentence;
    emit changed(sentence_);
}

void StatusNarration::portOpened(int com, const QString& device) {
    portOpen_ = true;
    tell(QStringLiteral("Port COM %1 open (%2)").arg(com).arg(device));
}

void StatusNarration::portClosed(int com, bool lost) {
    portOpen_ = false;
    resetCountdown_.stop();
    // Invalidated, so the next read starts its clock afresh.
    readTime_.invalidate();
    tell(lost ? QStringLiteral("Port COM %1 lost: the line to the module is gone").arg(com)
              : QStringLiteral("Port COM %1 closed").arg(com));
}

void StatusNarration::follow(const QList<SessionEvent>& events) {
    for (const SessionEvent& event : events)
        outcome(event);
    sayPhase();
}

// How something ended, or what the caption's change stands for.
void StatusNarration::outcome(const SessionEvent& event) {
    if (const auto* notice = std::get_if<event::ResetNoticeSeen>(&event)) {
        resetWindowMs_ = notice->windowMs;
        resetTime_.start();
        resetCountdown_.start();
        // Called at once, so the sentence appears without waiting for the first tick.
        countDown();
    } else if (const auto* started = std::get_if<event::ReadStarted>(&event)) {
        nextRead_ = 1;
        readBack_ = started->kind == ReadKind::ReadBack;
        // A read that was held for a write keeps the clock started when it was held.
        if (!readTime_.isValid()) readTime_.start();
    } else if (std::holds_alternative<event::ReadHeldForWrite>(event)) {
        if (!readTime_.isValid()) readTime_.start();
    } else if (const auto* taken = std::get_if<event::ReplyTaken>(&event)) {
        // After the reply to block 4 the sentence asks for block 5.
        nextRead_ = taken->block + 1;
    } else if (std::holds_alternative<event::WriteStarted>(event)) {
        lastSent_ = 0;
    } else if (const auto* sent = std::get_if<event::BlockSent>(&event)) {
        lastSent_ = sent->block;
    } else if (std::holds_alternative<event::ActiveSent>(event)) {
        tell(QStringLiteral("Module returned to normal operation"));
    } else if (std::holds_alternative<event::ResetWindowClosed>(event) ||
               std::holds_alternative<event::OtherModule>(event)) {
        tell(QStringLiteral("No Program in time: reset the module again"));
    } else if (std::holds_alternative<event::DataOutOfTurn>(event)) {
        tell(QStringLiteral("The module sent data out of turn: reset it and press Program"));
    } else if (std::holds_alternative<event::ProgramModeConfirmed>(event)) {
        // Said only if the session is still in Program once these events have been applied.
        if (session_.phase() == ModuleSession::Phase::Program)
            tell(QStringLiteral("Program mode: the module takes reads and writes"));
    } else if (std::holds_alternative<event::ValueRefused>(event)) {
        // During a write the event that ends it says what happened, so nothing is told here.
        if (session_.phase() != ModuleSession::Phase::Writing)
            tell(QStringLiteral("Nothing was written: a value cannot go to the module"));
    } else if (std::holds_alternative<event::CompareCompleted>(event)) {
        readTime_.invalidate();
        tell(QStringLiteral("Compared %1 blocks with the window").arg(kBlockCount));
    } else if (std::holds_alternative<event::ReadCompleted>(event)) {
        tell(QStringLiteral("Read %1 blocks in %2 s")
                 .arg(kBlockCount)
                 .arg(double(readTime_.elapsed()) / 1000, 0, 'f', 1));
        readTime_.invalidate();
    } else if (const auto* failed = std::get_if<event::ReadFailed>(&event)) {
        // A read begun on a closed port asked nothing: no module failed to answer.
        tell(!portOpen_          ? QStringLiteral("Nothing was read: the COM port is closed")
             : failed->block > 0 ? QStringLiteral("No answer from the module (block %1)").arg(failed->block)
                                 : QStringLiteral("The read was stopped"));
        readTime_.invalidate();
    } else if (std::holds_alternative<event::WriteVerified>(event)) {
        tell(QStringLiteral("Write verified: %1 blocks").arg(kBlockCount));
        readTime_.invalidate();
    } else if (const auto* failed = std::get_if<event::WriteFailed>(&event)) {
        tell(writeEnding(*failed));
        readTime_.invalidate();
    }
}

// While a transfer runs the sentence follows it block by block.
void StatusNarration::sayPhase() {
    switch (session_.phase()) {
    case ModuleSession::Phase::Writing:
    case ModuleSession::Phase::AwaitingLastAck:
        // The block whose frame went last (the last one stays until the module confirms
        // it); before the first tick, the one about to go.
        tell(
            QStringLiteral("Writing block %1 of %2").arg(qBound(1, lastSent_, kBlockCount)).arg(kBlockCount));
        return;
    case ModuleSession::Phase::Reading: {
        const int block = qBound(1, nextRead_, kBlockCount);
        tell(readBack_ ? QStringLiteral("Reading back block %1 of %2").arg(block).arg(kBlockCount)
                       : QStringLiteral("Reading block %1 of %2").arg(block).arg(kBlockCount));
        return;
    }
    case ModuleSession::Phase::ResetWindow:
    case ModuleSession::Phase::Idle:
    case ModuleSession::Phase::Program:
    case ModuleSession::Phase::Active:
        // These phases leave whatever outcome() told.
        return;
    }
}

// The reset window's time left, while it is open.
void StatusNarration::countDown() {
    // The timer stops itself once the session has left the reset window, for whatever reason.
    if (session_.phase() != ModuleSession::Phase::ResetWindow) {
        resetCountdown_.stop();
        return;
    }
    // Clamped at zero: a 5000 ms window with 5200 ms gone shows 0.0 s.
    const double left = qMax(0.0, double(resetWindowMs_ - resetTime_.elapsed()) / 1000);
    tell(QStringLiteral("Reset notice: press Program within %1 s").arg(left, 0, 'f', 1));
}

} // namespace zuvori
