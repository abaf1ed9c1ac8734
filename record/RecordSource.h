#pragma once

#include "protocol/SessionOutput.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zuvori {

// Where the values of the window come from, as the customer's record states it: the last
// whole read or verified write, and when it ended. A read or write that ended without all
// its blocks leaves the window's values vouched for by nothing.
class RecordSource {
public:
    void note(const QList<SessionEvent>& events, const QDateTime& when);

    // The record's sentence on its values; `unwrittenEdits` when the window differs from
    // what was last read or written.
    QString sentence(bool unwrittenEdits) const;

private:
    enum class Kind { None, Read, Verified };
    Kind kind_ = Kind::None;
    QDateTime when_;
};

} // namespace zuvori
