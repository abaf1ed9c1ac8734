/*
 * Turns the ends of session jobs into history records: note() walks one batch of events and picks
 * a job and verdict for each, and keep() fills a record with port, device and object text, passes
 * it with the module's values to JobHistory, and sends any text that returns to standard error and
 * the warning signal.
 */
#include "ui/WindowHistory.h"

#include "protocol/ModuleSession.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

#include <cstdio>

namespace zuvori {

namespace {
// A write's read-back that stops ends the write: its record is the write's.
bool writeEnded(const QList<SessionEvent>& events) {
    // A ReadFailed in the same batch as a WriteFailed is taken as the write's read-back, so only
    // the write gets a record.
    for (const SessionEvent& event : events)
        if (std::holds_alternative<event::WriteFailed>(event)) return true;
    return false;
}
} // namespace

WindowHistory::WindowHistory(SerialPort& port, SessionLink& link, std::function<ParameterValues()> shown,
                             const QString& location, QObject* parent)
    : QObject(parent), port_(port), link_(link), shown_(std::move(shown)),
      history_(std::make_unique<JobHistory>(location)) {}

// The previous JobHistory is destroyed here; only jobs noted after this call go to the new
// location.
void WindowHistory::setLocation(const QString& location) {
    history_ = std::make_unique<JobHistory>(location);
}

void WindowHistory::note(const QList<SessionEvent>& events) {
    const ModuleSession& session = link_.session();
    for (const SessionEvent& event : events) {
        if (std::holds_alternative<event::ReadCompleted>(event)) {
            keep(QStringLiteral("read"), QStringLiteral("read"), {}, session.values());
        } else if (const auto* compared = std::get_if<event::CompareCompleted>(&event)) {
            // Compares with what the window shows at this moment; an empty list gives the verdict
            // same.
            const auto differences = parameterDifferences(shown_(), compared->module);
            keep(QStringLiteral("compare"),
                 differences.isEmpty() ? QStringLiteral("same") : QStringLiteral("differs"), differences,
                 compared->module);
        } else if (std::holds_alternative<event::WriteVerified>(event)) {
            keep(QStringLiteral("write"), QStringLiteral("verified"), {}, session.values());
        } else if (const auto* failed = std::get_if<event::WriteFailed>(&event)) {
            // With differences the read-back ran to its end: what the module holds is known.
            const bool readBack = !failed->differences.isEmpty();
            // Example: a failed write with two differences is kept as differs with the session's
            // values; one with none is kept as failed with no module values.
            keep(QStringLiteral("write"), readBack ? QStringLiteral("differs") : QStringLiteral("failed"),
                 failed->differences, readBack ? std::optional(session.values()) : std::nullopt);
        } else if (std::holds_alternative<event::ReadFailed>(event) && !writeEnded(events)) {
            keep(QStringLiteral("read"), QStringLiteral("failed"), {}, std::nullopt);
        }
    }
}

void WindowHistory::keep(const QString& job, const QString& verdict,
                         const QList<ParameterDifference>& differences,
                         const std::optional<ParameterValues>& module) {
    HistoryRecord record;
    record.surface = QStringLiteral("window");
    record.job = job;
    record.verdict = verdict;
    record.differences = differences;
    // Port number 3 gives the text COM 3.
    record.port = QStringLiteral("COM %1").arg(port_.portNumber());
    record.device = port_.deviceName();
    record.object = shown_().text(Field::Obj); // the module's, when it was read
    const QString said = history_->record(record, module);
    // An empty text from JobHistory means there is nothing to report.
    if (said.isEmpty()) return;
    std::fprintf(stderr, "%s\n", qPrintable(said));
    emit warning(said);
}

} // namespace zuvori
