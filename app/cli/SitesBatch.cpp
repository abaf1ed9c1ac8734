/*
 * Runs sheet-driven provisioning. provisionSites checks the arguments, ports, sheet, log path,
 * resumed log and records folder, returning kBadInput before any port opens, then hands the rows
 * to a BatchRunner working on every port. Its callbacks print progress on standard error and a
 * line or JSON object per row on standard output, write a record for each verified row, keep each
 * job in the history and, at a terminal, ask the operator. A signal sets a flag that a timer polls
 * to interrupt the runner, and the event loop's exit code is returned.
 */
#include "SitesBatch.h"

#include "CliHistory.h"
#include "ConfigurationFiles.h"
#include "Console.h"
#include "DisplayText.h"
#include "TerminalQuestions.h"
#include "batch/BatchRunner.h"
#include "batch/BatchSheet.h"
#include "model/ParameterRules.h"
#include "model/SitesSheet.h"
#include "model/WholeFile.h"
#include "protocol/WriteRefusal.h"
#include "record/BatchRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <csignal>

namespace zuvori {

namespace {
// Written only by the signal handler; volatile sig_atomic_t is the type such a handler may set and
// the timer then read.
volatile std::sig_atomic_t interrupted = 0;

// Splits PORTS at commas, so "COM 1, COM 2" gives two ports. A part that is not a port, asks for
// the search, or names a port already listed refuses the whole list.
std::optional<QList<PortArgument>> portList(const QString& text) {
    QList<PortArgument> ports;
    QStringList names;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const auto port = parsePortArgument(part.trimmed());
        // The search finds one port; a sheet's ports are named.
        if (!port || port->search) {
            printErr(
                QStringLiteral("%1: not a port (\"COM n\", \"n\" or a device path)").arg(part.trimmed()));
            return std::nullopt;
        }
        // Duplicates are compared by the name portName gives, not by the text typed.
        const QString name = BatchRunner::portName(*port);
        if (names.contains(name)) {
            printErr(QStringLiteral("%1 is named twice").arg(name));
            return std::nullopt;
        }
        names << name;
        ports << *port;
    }
    return ports;
}

QString resultLine(const LogRecord& record, const QString& outcome) {
    // The duration runs from the record's start to its finish; 12340 ms is shown as 12.3 s.
    const double seconds = double(record.started.msecsTo(record.finished)) / 1000;
    const QStringList fields{QStringLiteral("row %1").arg(record.row), record.site,
                             QStringLiteral("object ") + record.object, record.port, outcome};
    QStringList shown;
    for (const QString& field : fields)
        shown << displayText(field);
    return shown.join(QLatin1Char('\t')) + QStringLiteral("\t%1 s").arg(seconds, 0, 'f', 1);
}
} // namespace

int provisionSites(const CliArguments& arguments, const QString& linkFolder) {
    const QStringList& args = arguments.positional;
    if (args.size() != 3) {
        printErr(
            QStringLiteral("Usage: zuvori-r5k9-cli provision PORTS TEMPLATE --sites SHEET.csv; see --help"));
        return kBadInput;
    }
    // The sheet's rows fix how many modules there are, so a count is refused.
    if (arguments.count) {
        printErr(QStringLiteral("--count and --sites do not go together: the sheet's rows are the count"));
        return kBadInput;
    }
    if (arguments.stayInProgramMode || arguments.output) {
        printErr(QStringLiteral("--sites returns every module to normal operation and writes no "
                                "configuration file: --stay-in-program-mode and -o do not go with it"));
        return kBadInput;
    }
    const auto ports = portList(args.at(1));
    if (!ports) return kBadInput;
    const auto sheet = readBatchSheet(args.at(2), *arguments.sites, arguments.allowSameObject);
    if (const auto* error = std::get_if<QString>(&sheet)) {
        printErr(*error);
        return kBadInput;
    }
    for (const QString& rule : std::get<BatchSheet>(sheet).ruled)
        printErr(rule);
    BatchRows rows(std::get<BatchSheet>(sheet).rows);
    const QString sheetPath = *arguments.sites;

    // Without --log, the log goes beside the sheet, named with today's date.
    const ProvisionLog log(arguments.log ? *arguments.log
                                         : ProvisionLog::besideSheet(sheetPath, QDate::currentDate()));
    if (const QString refused = notARegularFile(log.path()); !refused.isEmpty()) {
        printErr(refused);
        return kBadInput;
    }
    // The logged records are handed to the rows before anything runs; a log that does not read
    // stops the command.
    if (arguments.resume) {
        const auto logged = ProvisionLog::read(log.path());
        if (const auto* error = std::get_if<QString>(&logged)) {
            printErr(*error);
            return kBadInput;
        }
        rows.resumeFrom(std::get<QList<LogRecord>>(logged));
    }
    // mkpath also succeeds for a folder that already exists; isDir then confirms that a folder is
    // really there.
    if (arguments.records && (!QDir().mkpath(*arguments.records) || !QFileInfo(*arguments.records).isDir())) {
        printErr(QStringLiteral("%1: the records' folder cannot be made. Nothing was sent.")
                     .arg(*arguments.records));
        return kBadInput;
    }
    if (!arguments.quiet) printErr(QStringLiteral("Log: %1").arg(log.path()));
    // When every row is already verified, the command ends with kDone without opening a port.
    if (rows.allVerified()) {
        printErr(rows.endLine());
        return kDone;
    }

    const bool json = arguments.json;
    const bool quiet = arguments.quiet;
    BatchRunner::Output output{
        [quiet](const QString& line) {
            // Quiet keeps only lines starting with "Rows ", so the rows' totals still show.
            if (!quiet || line.startsWith(QLatin1String("Rows "))) printErr(line);
        },
        [json, &rows, records = arguments.records](const LogRecord& record, const QString& outcome) {
            // A record is written only for a verified row; a failed write is reported but does not
            // stop the batch.
            if (records && record.verdict == Verdict::Verified) {
                const QString tool = QCoreApplication::applicationName() + QLatin1Char(' ') +
                                     QCoreApplication::applicationVersion();
                if (const QString error =
                        writeBatchRecord(*records, *rows.row(record.row), record.finished, tool);
                    !error.isEmpty())
                    printErr(QStringLiteral("Row %1's record could not be written: %2")
                                 .arg(record.row)
                                 .arg(error));
            }
            if (json)
                printOut(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n');
            else
                printOut(resultLine(record, outcome).toUtf8() + '\n');
        },
        {},
        {},
        {}};
    // history and questions live in this stack frame and are captured by reference; exec below
    // keeps them alive while the runner calls back.
    JobHistory history(arguments.history.location);
    output.jobEnded = [&history, &linkFolder](const ModuleJob::Result& result, const SheetRow& row,
                                              const PortArgument& port) {
        keepCliJob(history, QStringLiteral("provision"), result, row.values, port, linkFolder, row.site);
    };
    // At a terminal the operator decides about a module provisioned already and a failed one.
    TerminalQuestions questions;
    // Without a terminal, ask stays unset, so the runner gets no questions.
    if (TerminalQuestions::available())
        output.ask = [&questions](const QString& question, BatchRunner::Answered answered) {
            questions.ask(question, std::move(answered));
        };
    BatchRunner runner(rows, log,
                       {*ports, linkFolder, arguments.waitSeconds, QCoreApplication::applicationVersion()},
                       output);
    // A port that does not open ends the command with kPortFailed before any job starts.
    if (!runner.open()) return kPortFailed;
    QObject::connect(&runner, &BatchRunner::finished, [](int exitCode) { QCoreApplication::exit(exitCode); });

    // Ctrl-C or a stop signal ends every port's job, which says what it leaves in its module.
    for (int number : {SIGINT, SIGTERM})
        std::signal(number, [](int) { interrupted = 1; });
    QTimer watch;
    // Polled every 100 ms because the handler only sets the flag; the timer stops at the first
    // interrupt, so runner.interrupt runs once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupted) return;
        watch.stop();
        runner.interrupt();
    });
    watch.start(100);
    runner.start();
    // Returns when finished calls exit, giving the runner's exit code.
    return QCoreApplication::exec();
}

} // namespace zuvori
