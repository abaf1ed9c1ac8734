#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <optional>

namespace zuvori {

// Where every job is kept, and what `history` lists.
struct HistoryArguments {
    QString location; // --history: a SQLite file or postgresql://...; empty: the file on this desk
    QString object;   // --object
    std::optional<QString> since, until; // as typed; checked by the history command
};

// The help's lines for the history.
extern const char kHistoryHelp[];

QList<QCommandLineOption> historyOptions();
HistoryArguments historyArguments(const QCommandLineParser& options);

} // namespace zuvori
