/*
 * Turns the session's read, write and refusal failure events into the one-line sentences the
 * command line shows; the read sentence is also nested in the write's read-back failure.
 */
#include "batch/JobWords.h"

namespace zuvori {

QString readFailureLine(const event::ReadFailed& failed) {
    switch (failed.reason) {
    case ReadFailure::NoAnswer:
        return QStringLiteral(
                   "The module did not answer block %1. Check that the cable is in, then try again.")
            .arg(failed.block);
    case ReadFailure::Spoilt:
        return QStringLiteral(
                   "The module's replies to block %1 came spoilt %2 times in a row. Check the cable "
                   "and its connectors, then try again.")
            .arg(failed.block)
            .arg(failed.attempts);
    case ReadFailure::PortClosed:
        return QStringLiteral("The read request could not be sent: the port is closed.");
    case ReadFailure::LineLost:
        // A lost line shares the sentence after the switch with any reason the cases do not name.
        break;
    }
    return QStringLiteral("The line to the module was lost.");
}

QString writeFailureLine(const event::WriteFailed& failed) {
    switch (failed.reason) {
    case WriteFailure::RefusalClosed:
        // No detail is shown for this reason; the value-refused case takes one from failed.detail.
        return QStringLiteral("The write was stopped: a value was refused");
    case WriteFailure::ValueRefused:
        return QStringLiteral("The write was stopped: %1").arg(failed.detail);
    case WriteFailure::StoppedByActive:
        return QStringLiteral("The write was stopped by \"Active\" before it was verified.");
    case WriteFailure::NotConfirmed:
        return QStringLiteral("The module did not confirm the write. It may hold a partly written "
                              "configuration: check the cable, then write again.");
    case WriteFailure::LineLost:
        return QStringLiteral("The line to the module was lost during the write. The module may now hold a "
                              "partly written configuration: write it again once the line is back.");
    case WriteFailure::ReadBackFailed:
        // For example: "The write could not be verified: The module did not answer block 7. Check
        // that the cable is in, then try again."
        return QStringLiteral("The write could not be verified: %1").arg(readFailureLine(failed.readBack));
    case WriteFailure::Differs:
        // Differs, like any unnamed reason, ends on the shared sentence after the switch.
        break;
    }
    return QStringLiteral("The module does not hold what was written.");
}

QString refusalLine(const event::ValueRefused& refused) {
    return QStringLiteral("A value was refused: %1").arg(refused.reason);
}

} // namespace zuvori
