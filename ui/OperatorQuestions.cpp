/*
 * Builds the operator's questions and messages about unwritten changes, all sharing one phrase for
 * the count.
 */
#include "ui/OperatorQuestions.h"

namespace zuvori {

namespace {
QString unwrittenChanges(qsizetype changes) {
    // Only exactly 1 takes the singular; 0 reads "0 unwritten changes".
    return changes == 1 ? QStringLiteral("1 unwritten change")
                        : QStringLiteral("%1 unwritten changes").arg(changes);
}
} // namespace

QString discardQuestion(qsizetype changes) {
    return QStringLiteral("Discard %1?").arg(unwrittenChanges(changes));
}

QString quitDiscardQuestion(qsizetype changes) {
    return QStringLiteral("Quit and discard %1?").arg(unwrittenChanges(changes));
}

QString verifiedWithEditsSince(int blocks, qsizetype changes) {
    // The chained arg() calls fill %1 with the block count, then %2 with the phrase.
    return QStringLiteral("Write verified: %1 blocks as sent; %2 made since")
        .arg(blocks)
        .arg(unwrittenChanges(changes));
}

} // namespace zuvori
