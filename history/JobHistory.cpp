#include "history/JobHistory.h"

namespace zuvori {

JobHistory::JobHistory(const QString& location) : location_(location) {}

JobHistory::~JobHistory() = default;

QString JobHistory::record(const HistoryRecord& record, const std::optional<ParameterValues>& module) {
    // A history that could not be opened is tried again at the next job: a server may
    // be back, a full disk have room.
    if (!store_ || !store_->isOpen()) store_ = std::make_unique<HistoryStore>(location_);
    QString said;
    if (store_->isOpen() && !store_->openNote().isEmpty() && !openSaid_) {
        openSaid_ = true;
        said = store_->openNote();
    }
    if (store_->add(record, module)) return said;
    if (failureSaid_) return said;
    failureSaid_ = true;
    const QString failure = QStringLiteral("The job was not kept in the history (%1); its result stands")
                                .arg(store_->lastError());
    return said.isEmpty() ? failure : said + QLatin1Char('\n') + failure;
}

} // namespace zuvori
