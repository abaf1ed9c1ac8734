/*
 * Implements the history command: listing kept records, or showing one. Arguments are checked
 * first, then --since and --until become a HistoryFilter, and only then is the HistoryStore
 * opened. A listing prints one line per record, or one compact JSON object per record with --json.
 * show prints one record as indented JSON, or writes its configuration to the -o file. Notes and
 * errors go to standard error, so standard output carries only records.
 */
#include "HistoryCommand.h"

#include "Console.h"
#include "DisplayText.h"
#include "batch/ModuleJob.h"
#include "history/HistoryPeriod.h"
#include "history/HistoryStore.h"
#include "history/RecordedConfiguration.h"
#include "model/ConfigurationFile.h"
#include "model/WholeFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuvori {

namespace {
void err(const QString& line) {
    printErr(line);
}

void out(const QString& text) {
    printOut(text.toUtf8());
}

// Unknown (std::nullopt) becomes JSON null, so scripts can tell "not known" from false.
QJsonValue optionalJson(const std::optional<bool>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Time is written in UTC with milliseconds. detail, and the configuration when asked for, appear
// only when non-empty. In the differences, first is named "file" and second "module".
QJsonObject recordJson(const HistoryRecord& r, bool withConfiguration) {
    QJsonArray differences;
    for (const ParameterDifference& d : r.differences)
        differences.append(
            QJsonObject{{"parameter", d.name}, {"file", d.first}, {"module", d.second}, {"block", d.block}});
    QJsonObject json{{"id", r.id},
                     {"time", r.time.toUTC().toString(Qt::ISODateWithMs)},
                     {"surface", r.surface},
                     {"job", r.job},
                     {"object", r.object},
                     {"site", r.site},
                     {"verdict", r.verdict},
                     {"port", r.port},
                     {"device", r.device},
                     {"user", r.user},
                     {"toolVersion", r.toolVersion},
                     {"differences", differences},
                     {"passwordSet", optionalJson(r.passwordSet)},
                     {"passwordChanged", optionalJson(r.passwordChanged)}};
    if (!r.detail.isEmpty()) json.insert("detail", r.detail);
    if (withConfiguration && !r.configuration.isEmpty()) json.insert("configuration", r.configuration);
    return json;
}

// The time is local, and every column is escaped, so a tab inside a site or verdict cannot shift
// the columns that follow.
QString recordLine(const HistoryRecord& r) {
    QStringList columns{QString::number(r.id),
                        r.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        r.surface,
                        r.job,
                        QStringLiteral("object ") + r.object,
                        r.site,
                        r.verdict,
                        r.port};
    for (QString& column : columns)
        column = displayText(column);
    return columns.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// Examples: "0", "-3" and "12a" are all refused before the store is asked.
int show(HistoryStore& store, const std::optional<QString>& output, const QString& idText) {
    bool ok = false;
    const qint64 id = idText.toLongLong(&ok);
    if (!ok || id < 1) {
        err(QStringLiteral("%1: not a record number").arg(idText));
        return kBadInput;
    }
    const auto record = store.record(id);
    // An empty lastError means the lookup worked but found no such id; otherwise the store's own
    // error is shown.
    if (!record) {
        err(store.lastError().isEmpty() ? QStringLiteral("No record %1 in the history").arg(id)
                                        : store.lastError());
        return kBadInput;
    }
    if (!output) {
        out(QString::fromUtf8(QJsonDocument(recordJson(*record, true)).toJson(QJsonDocument::Indented)));
        return kDone;
    }
    // An empty or unreadable recorded configuration gives no values: nothing is written.
    const auto values = valuesOfRecordedConfiguration(record->configuration);
    if (!values) {
        err(QStringLiteral("Record %1 holds no configuration: the job read nothing back").arg(id));
        return kBadInput;
    }
    const QString& path = *output;
    // A non-empty refusal stops here, before any file is replaced.
    if (const QString refused = notARegularFile(path); !refused.isEmpty()) {
        err(refused);
        return kBadInput;
    }
    // Owner-only, as with every saved configuration.
    if (const QString error = replaceWholeFile(path, writeConfiguration(*values), FileReaders::OwnerOnly);
        !error.isEmpty()) {
        err(error + QStringLiteral("; the configuration was not saved"));
        return kBadInput;
    }
    // Printed on standard error so standard output stays empty when -o is used.
    err(QStringLiteral("Record %1 saved to %2; the history keeps no GPRS password: the file's is empty")
            .arg(id)
            .arg(path));
    return kDone;
}
} // namespace

int historyCommand(const CliArguments& arguments) {
    const QStringList& args = arguments.positional;
    // Example: "history" alone has size 1 and lists; "history show 7" has size 3; "history show"
    // has size 2, which gives the usage text.
    const bool showing = args.value(1) == QLatin1String("show");
    if ((showing && args.size() != 3) || (!showing && args.size() != 1)) {
        err(QStringLiteral(
            "Usage: zuvori-r5k9-cli history [--object N] [--since DATE] [--until DATE] [--json]; "
            "zuvori-r5k9-cli history show ID [-o FILE]"));
        return kBadInput;
    }
    HistoryFilter filter;
    filter.object = arguments.history.object;
    // dayEnd is true only for --until, which the help calls inclusive of its day. A bad value in
    // either option stops the run before the store is opened.
    for (const auto& [name, typed, dayEnd, into] :
         {std::tuple{"since", arguments.history.since, false, &filter.since},
          std::tuple{"until", arguments.history.until, true, &filter.until}}) {
        if (!typed) continue;
        const auto when = periodBound(*typed, dayEnd);
        if (!when) {
            err(QStringLiteral("--%1 needs a date (2026-03-01) or a moment (2026-03-01T08:00)").arg(name));
            return kBadInput;
        }
        *into = *when;
    }
    HistoryStore store(arguments.history.location);
    if (!store.isOpen()) {
        err(store.openNote());
        return kBadInput;
    }
    // The store is open, but it left a note: the note is printed and the command goes on.
    if (!store.openNote().isEmpty()) err(store.openNote());
    if (showing) return show(store, arguments.output, args.at(2));
    const QList<HistoryRecord> records = store.records(filter);
    // An empty list alone cannot tell a failed query from no match, so lastError is checked.
    if (!store.lastError().isEmpty()) {
        err(store.lastError());
        return kBadInput;
    }
    const bool json = arguments.json;
    for (const HistoryRecord& r : records)
        out(json
                ? QString::fromUtf8(QJsonDocument(recordJson(r, false)).toJson(QJsonDocument::Compact)) + '\n'
                : recordLine(r));
    return kDone;
}

} // namespace zuvori
