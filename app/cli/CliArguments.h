#pragma once

#include "HistoryArguments.h"

#include <QStringList>
#include <optional>
#include <variant>

namespace zuvori {

// The command line as given: the command with its operands, and the options.
struct CliArguments {
    QStringList positional;        // the command, then its operands
    std::optional<QString> output; // -o: where read writes the configuration
    std::optional<QString> count;  // --count as typed; checked by the command that takes it
    int waitSeconds = 60;          // --wait, already checked
    bool quiet = false;
    bool json = false;
    bool stayInProgramMode = false;
    // provision from a sites sheet
    std::optional<QString> sites;
    std::optional<QString> log;
    std::optional<QString> records;
    bool resume = false;
    bool allowSameObject = false;
    HistoryArguments history;
};

// Parses the program's arguments. Ends the program where they say so: --help and
// --version print and give kDone, a fault is said on standard error and gives kBadInput.
std::variant<CliArguments, int> parseArguments(const QStringList& arguments);

} // namespace zuvori
