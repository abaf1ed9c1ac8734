#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <variant>

namespace zuvori {

// What became of one row's module, as the batch's log keeps it.
enum class Verdict { Verified, Failed, Interrupted, Skipped };

QString verdictWord(Verdict verdict); // "verified", "failed", "interrupted", "skipped"

// One line of the log: a module's end.
struct LogRecord {
    int row = 0;
    QString site;
    QString object;
    QString port;
    QDateTime started;
    QDateTime finished;
    Verdict verdict = Verdict::Failed;
    QString differed; // what differed or went wrong; empty when verified
    QString version;  // the tool's

    QJsonObject toJson() const;
    friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

// The batch's log: a CSV to hand over, one line per module as it ends, under a line of
// column names. Lines are only ever added; each is on the disk (fsync) before the next
// module starts, so a crash or a power cut loses at most the module in hand.
class ProvisionLog {
public:
    explicit ProvisionLog(QString path) : path_(std::move(path)) {}

    // Appends the record, with the column names first when the log is new or empty.
    // Returns an empty text, or why the line is not on the disk.
    QString append(const LogRecord& record) const;
    const QString& path() const { return path_; }

    // The records of a log written by append(); a missing log has none. A line that is
    // not one (a line cut by a crash at its end) is left out; a log of another kind
    // is refused.
    static std::variant<QList<LogRecord>, QString> read(const QString& path);

    // The default place: provision-DATE.csv beside the sheet.
    static QString besideSheet(const QString& sheetPath, const QDate& date);

private:
    QString path_;
};

} // namespace zuvori
