/*
 * Holds the history's help text and its options, and reads their values back from the same parser
 * that parseArguments uses. These options are therefore accepted by every command; --history also
 * decides where read, write, compare and provision keep their records.
 */
#include "HistoryArguments.h"

namespace zuvori {

// Appended after kHelp in --help, so its indentation follows that text's columns.
const char kHistoryHelp[] = R"(  history [--object N] [--since DATE] [--until DATE] [--json]
                               lists the jobs kept in the history, newest first; DATE is
                               2026-03-01 (a local day) or 2026-03-01T08:00 (local) or
                               with Z or an offset
  history show ID [-o FILE]    prints one record, or writes its configuration to FILE
                               (the GPRS password is never kept: the file's is empty)

Every read, write, compare and provisioned module is kept in the history: by default
$XDG_DATA_HOME/zuvori-r5k9/history.sqlite (~/.local/share when unset), or on a team's
PostgreSQL server with --history postgresql://[user@]host[:port]/database; the password
comes from the PostgreSQL password or service file, never from the address.)";

// Options without a default: their value is an empty string when not given.
QList<QCommandLineOption> historyOptions() {
    return {
        QCommandLineOption(
            "history", "Where jobs are kept: a SQLite file, or postgresql://... (see history).", "location"),
        QCommandLineOption("object", "history: only this object number's records.", "n"),
        QCommandLineOption("since", "history: only records from this day or moment on.", "date"),
        QCommandLineOption("until", "history: only records up to this day (inclusive) or moment.", "date")};
}

HistoryArguments historyArguments(const QCommandLineParser& options) {
    HistoryArguments parsed;
    // Unset --history and --object read as empty strings: the default store, and no object filter.
    // --since and --until stay std::nullopt when absent, so historyCommand checks only what was
    // typed.
    parsed.location = options.value(QStringLiteral("history"));
    parsed.object = options.value(QStringLiteral("object"));
    if (options.isSet(QStringLiteral("since"))) parsed.since = options.value(QStringLiteral("since"));
    if (options.isSet(QStringLiteral("until"))) parsed.until = options.value(QStringLiteral("until"));
    return parsed;
}

} // namespace zuvori
