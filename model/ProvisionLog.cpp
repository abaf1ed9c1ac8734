/*
 * Keeps a CSV log of provisioning runs, one record per line under a fixed header. append opens the
 * file for appending and writes the header into an empty file, then the record line, then flushes
 * and fsyncs. read loads the whole file, drops a line cut short at its end, checks the header and
 * skips malformed rows. besideSheet names a dated log file in a sheet's folder, and
 * LogRecord::toJson gives one record as JSON with its duration.
 */
#include "model/ProvisionLog.h"

#include "model/CsvRecords.h"
#include "model/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace zuvori {

namespace {
// These columns are the header line and the field order of every record; read accepts a file only
// when its first line equals them exactly.
const QStringList kColumns{"row",      "site",    "object",   "port",   "started",
                           "finished", "verdict", "differed", "version"};
// The largest log read accepts, passed to readWholeFile.
constexpr qint64 kLogLimit = 64 * 1024 * 1024;

QString timeText(const QDateTime& time) {
    // An invalid time is written as empty text. A valid one keeps its own UTC offset, so the ISO
    // text ends in something like +02:00 and reads back to the same instant.
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

QString recordLine(const LogRecord& r) {
    const QStringList fields{
        QString::number(r.row), r.site,     r.object, r.port, timeText(r.started), timeText(r.finished),
        verdictWord(r.verdict), r.differed, r.version};
    QStringList written;
    for (const QString& field : fields)
        written << csvField(field);
    // Each field goes through csvField for quoting, and lines end in CRLF.
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

std::optional<Verdict> verdictOf(const QString& word) {
    // An unknown word gives none, and read then skips that row.
    for (Verdict v : {Verdict::Verified, Verdict::Failed, Verdict::Interrupted, Verdict::Skipped})
        if (verdictWord(v) == word) return v;
    return std::nullopt;
}
} // namespace

QString verdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::Verified:
        return QStringLiteral("verified");
    case Verdict::Failed:
        return QStringLiteral("failed");
    case Verdict::Interrupted:
        return QStringLiteral("interrupted");
    case Verdict::Skipped:
        return QStringLiteral("skipped");
    }
    return QString();
}

QJsonObject LogRecord::toJson() const {
    QJsonObject json{{"row", row},
                     {"site", site},
                     {"object", object},
                     {"port", port},
                     {"started", timeText(started)},
                     {"finished", timeText(finished)},
                     {"verdict", verdictWord(verdict)},
                     {"version", version}};
    // The duration appears only when both times are valid; 90500 ms gives 90.5 seconds.
    if (started.isValid() && finished.isValid())
        json.insert("seconds", double(started.msecsTo(finished)) / 1000);
    // The differed key appears only when the record has differences.
    if (!differed.isEmpty()) json.insert("differed", differed);
    return json;
}

QString ProvisionLog::append(const LogRecord& record) const {
    // A path that is not a regular file is refused before anything is opened.
    if (const QString refused = notARegularFile(path_); !refused.isEmpty()) return refused;
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("%1: %2").arg(path_, file.errorString());
    QByteArray bytes;
    // The header goes only into an empty file, so the first append creates it and later ones add
    // just their line.
    if (file.size() == 0) bytes = (kColumns.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    bytes += recordLine(record).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return QStringLiteral("%1: %2").arg(path_, file.errorString());
    // fsync pushes the record to disk so it survives a crash; QFile does not report this call's
    // failure, so errno is read through strerror.
    if (::fsync(file.handle()) != 0)
        return QStringLiteral("%1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

std::variant<QList<LogRecord>, QString> ProvisionLog::read(const QString& path) {
    // A log that does not exist yet reads as empty, not as an error.
    if (!QFileInfo::exists(path)) return QList<LogRecord>();
    const auto bytes = readWholeFile(path, kLogLimit);
    if (const auto* error = std::get_if<QString>(&bytes)) return *error;
    QByteArray text = std::get<QByteArray>(bytes);
    // A line a crash cut short before its end is no record.
    if (!text.isEmpty() && !text.endsWith('\n')) text.truncate(text.lastIndexOf('\n') + 1);
    const auto csv = readCsv(text);
    if (const auto* fault = std::get_if<CsvFault>(&csv))
        return QStringLiteral("%1: line %2: %3").arg(path).arg(fault->line).arg(fault->what);
    const QList<CsvRecord>& lines = std::get<QList<CsvRecord>>(csv);
    if (lines.isEmpty()) return QList<LogRecord>();
    if (lines.first().fields != kColumns)
        return QStringLiteral("%1: not a provisioning log (its first line is not \"%2\")")
            .arg(path, kColumns.join(QLatin1Char(',')));
    QList<LogRecord> records;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList& f = lines.at(i).fields;
        // A row with the wrong number of fields is skipped rather than failing the whole log.
        if (f.size() != kColumns.size()) continue;
        bool rowOk = false;
        const int row = f.at(0).toInt(&rowOk);
        const auto verdict = verdictOf(f.at(6));
        // The row must be an integer and the verdict a known word; start and finish times that do
        // not parse become invalid QDateTimes and are kept.
        if (!rowOk || !verdict) continue;
        records << LogRecord{row,
                             f.at(1),
                             f.at(2),
                             f.at(3),
                             QDateTime::fromString(f.at(4), Qt::ISODate),
                             QDateTime::fromString(f.at(5), Qt::ISODate),
                             *verdict,
                             f.at(7),
                             f.at(8)};
    }
    return records;
}

QString ProvisionLog::besideSheet(const QString& sheetPath, const QDate& date) {
    // The log sits in the sheet's folder, named by the ISO date, so each day gets its own file.
    return QFileInfo(sheetPath).dir().filePath(
        QStringLiteral("provision-%1.csv").arg(date.toString(Qt::ISODate)));
}

} // namespace zuvori
