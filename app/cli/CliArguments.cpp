/*
 * Turns the program's arguments into a CliArguments, or into the exit code the program ends with.
 * One QCommandLineParser holds this file's options and the history's, so every command accepts all
 * of them, and historyArguments reads the history's from the same parse. --help and --version
 * print and give kDone. A parse fault or a bad --wait gives kBadInput. Only --wait is checked
 * here; the other values are copied as typed, and an option with a value that was not given stays
 * std::nullopt.
 */
#include "CliArguments.h"

#include "Console.h"
#include "batch/ModuleJob.h"

#include <QCommandLineParser>

namespace zuvori {

namespace {
// The longest --wait: a day. Longer would overflow the wait's timer.
constexpr int kMaxWaitSeconds = 86400;

// Printed by --help after the one-line description and before the history's lines, so its columns
// line up with those of kHistoryHelp.
const char kHelp[] = R"(Commands:
  ports                        the COM numbers, the device each leads to, whether it exists,
                               and the adapter there as the system names it
  check FILE                   checks a configuration file; nothing is sent
  diff FILE1 FILE2             prints what differs between two configuration files, as a
                               write of each would send it (exit 0 same, 1 different)
  find [--wait S]              asks for the module to be reset and prints its port ("COM n"
                               and the device), listening on every port for up to S s (60)
  read PORT [-o FILE]          waits for the module's reset notice, reads it, writes FILE
                               (or prints the configuration)
  write PORT FILE              writes FILE to the module, then reads it back and compares
  compare PORT FILE            reads the module and prints what differs from FILE
  provision PORT FILE [--count N]
                               writes FILE to one module after another, until N or Ctrl-C
  provision PORTS TEMPLATE --sites SHEET.csv [--log LOG.csv] [--resume]
            [--allow-same-object]
                               writes one module per row of SHEET over TEMPLATE, on each
                               of PORTS ("COM 3,COM 4") at once; logs every module

PORT is "COM n", "n", a device path, or "auto": the port found as find finds it
(the module's reset notice then starts its job at once). A COM number leads where
the link comN in the tool's folder points, otherwise to /dev/ttyS0-3 (1-4),
/dev/ttyUSB0-7 (5-12) or /dev/ttyACM0-3 (13-16).

Each module that entered program mode is returned to normal operation with "Active"
when its job ends, also after a failure while the line is up ("Module returned to
normal operation"); --stay-in-program-mode leaves it in program mode. A write stopped
by Ctrl-C leaves its module in program mode: write it again.

Exit codes:
  0  done, and verified
  1  the module differs from the file (after a write, or in compare); the files
     differ (diff)
  2  bad arguments or file: nothing was sent; or the output file could not be
     written whole (the file that was there is kept as it was)
  3  the port could not be opened or was lost
  4  no module answered in time (find: no module was reset in time), or the write
     was not confirmed or not read back
  5  interrupted (Ctrl-C, SIGTERM) during a write: the module may hold a partly
     written configuration; write it again
  6  interrupted before anything was written (waiting for the module, or reading))";
} // namespace

// The int alternative means the program should end with that code and no command runs.
std::variant<CliArguments, int> parseArguments(const QStringList& arguments) {
    QCommandLineParser options;
    // The help text is the description plus kHelp plus kHistoryHelp, so --help shows every
    // command, history included.
    options.setApplicationDescription(QStringLiteral("Reads, writes, compares and provisions R5K9 GSM alarm "
                                                     "communicator modules over a serial line.\n\n") +
                                      QString::fromLatin1(kHelp) + QStringLiteral("\n\nHistory:\n") +
                                      QString::fromLatin1(kHistoryHelp));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption output({"o", "output"}, "Where read writes the configuration.", "file");
    // The default "60" means value(wait) always yields text, so the range check below also runs
    // when --wait is not given.
    const QCommandLineOption wait(
        "wait",
        QStringLiteral("How long to wait for a reset notice, 1 to %1 (default 60).").arg(kMaxWaitSeconds),
        "seconds", "60");
    // Kept as text: a bad --count is only a fault for provision, which checks it.
    const QCommandLineOption count("count", "How many modules provision writes (default: until Ctrl-C).",
                                   "n");
    const QCommandLineOption quiet("quiet", "No progress on standard error.");
    const QCommandLineOption json("json", "One JSON object per module on standard output.");
    const QCommandLineOption stay("stay-in-program-mode",
                                  "Leave the module in program mode at the end, for a following command.");
    const QCommandLineOption sites("sites", "provision: one module per row of this CSV sheet.", "sheet");
    const QCommandLineOption log(
        "log", "provision --sites: the log (default provision-DATE.csv beside the sheet).", "file");
    const QCommandLineOption resume("resume", "provision --sites: skip the rows the log has verified.");
    const QCommandLineOption records(
        "records", "provision --sites: each verified module's record into this folder.", "folder");
    const QCommandLineOption sameObject("allow-same-object",
                                        "provision --sites: let several rows have one object number.");
    options.addOptions({output, wait, count, quiet, json, stay, sites, log, resume, records, sameObject});
    options.addOptions(historyOptions());
    options.addPositionalArgument("command",
                                  "ports, check, diff, find, read, write, compare, provision or history.");
    // parse() is used rather than process(), so Qt never exits on its own; an unknown option such
    // as --foo is reported here and gives kBadInput.
    if (!options.parse(arguments)) {
        printErr(options.errorText());
        return kBadInput;
    }
    // With parse(), Qt does not act on --help itself, so the help is printed here and the run
    // ends.
    if (options.isSet(QStringLiteral("help"))) {
        printOut(options.helpText().toUtf8());
        return kDone;
    }
    if (options.isSet(QStringLiteral("version"))) {
        // ZUVORI_VERSION must expand to a string literal, because QStringLiteral needs one.
        printOut(QStringLiteral("zuvori-r5k9-cli %1\n").arg(QStringLiteral(ZUVORI_VERSION)).toUtf8());
        return kDone;
    }
    CliArguments parsed;
    parsed.positional = options.positionalArguments();
    bool waitOk = false;
    // Examples: "--wait 90s" fails toInt, "--wait 0" is below 1, and "--wait 86401" is above the
    // limit; each gives kBadInput.
    parsed.waitSeconds = options.value(wait).toInt(&waitOk);
    if (!waitOk || parsed.waitSeconds < 1 || parsed.waitSeconds > kMaxWaitSeconds) {
        printErr(QStringLiteral("--wait needs a number of seconds from 1 to %1").arg(kMaxWaitSeconds));
        return kBadInput;
    }
    // Assigned only when the option was given, so a command can tell an absent option from one
    // given an empty value.
    if (options.isSet(output)) parsed.output = options.value(output);
    if (options.isSet(count)) parsed.count = options.value(count);
    parsed.quiet = options.isSet(quiet);
    parsed.json = options.isSet(json);
    parsed.stayInProgramMode = options.isSet(stay);
    if (options.isSet(sites)) parsed.sites = options.value(sites);
    if (options.isSet(log)) parsed.log = options.value(log);
    if (options.isSet(records)) parsed.records = options.value(records);
    parsed.resume = options.isSet(resume);
    parsed.allowSameObject = options.isSet(sameObject);
    parsed.history = historyArguments(options);
    return parsed;
}

} // namespace zuvori
