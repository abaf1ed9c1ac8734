/*
 * Remembers the last event that settles where the window's values came from, and turns it into the
 * record's sentence. note walks the events in order; each read, compare, verified write or failure
 * overwrites the kind and time, and any other event is skipped. sentence turns that kind and time
 * into text.
 */
#include "record/RecordSource.h"

namespace zuvori {

void RecordSource::note(const QList<SessionEvent>& events, const QDateTime& when) {
    for (const SessionEvent& event : events) {
        Kind kind;
        // A completed compare counts the same as a completed read.
        if (std::holds_alternative<event::ReadCompleted>(event) ||
            std::holds_alternative<event::CompareCompleted>(event))
            kind = Kind::Read;
        else if (std::holds_alternative<event::WriteVerified>(event))
            kind = Kind::Verified;
        else if (std::holds_alternative<event::ReadFailed>(event) ||
                 std::holds_alternative<event::WriteFailed>(event))
            kind = Kind::None;
        else
            continue;
        // Every event in one call gets the same `when`; the last qualifying event decides the
        // kind.
        kind_ = kind;
        when_ = when;
    }
}

QString RecordSource::sentence(bool unwrittenEdits) const {
    const QString at = when_.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Unwritten edits outweigh any source. Before any qualifying event the kind is None, which
    // gives this sentence too.
    if (unwrittenEdits || kind_ == Kind::None)
        return QStringLiteral("NOT written to a module: values as shown in the window");
    if (kind_ == Kind::Verified) return QStringLiteral("Verified in the module on %1").arg(at);
    return QStringLiteral("Read from the module on %1").arg(at);
}

} // namespace zuvori
