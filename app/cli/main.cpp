// zuvori-r5k9-cli: reads, writes, compares and provisions R5K9 modules without a window.
#include "DisplayText.h"
#include "JobReport.h"
#include "ModuleJob.h"
#include "PortArgument.h"
#include "model/ConfigurationFile.h"
#include "model/ParameterRules.h"
#include "model/WholeFile.h"
#include "protocol/WriteRefusal.h"
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace zuvori;

namespace {
// The longest --wait: a day. Longer would overflow the wait's timer.
constexpr int kMaxWaitSeconds = 86400;

const char kHelp[] = R"(Commands:
  ports                        the COM numbers, the device each leads to, and whether it exists
  check FILE                   checks a configuration file; nothing is sent
  read PORT [-o FILE]          waits for the module's reset notice, reads it, writes FILE
                               (or prints the configuration)
  write PORT FILE              writes FILE to the module, then reads it back and compares
  compare PORT FILE            reads the module and prints what differs from FILE
  provision PORT FILE [--count N]
                               writes FILE to one module after another, until N or Ctrl-C

PORT is "COM n", "n" or a device path. A COM number leads where the link comN in
the tool's folder points, otherwise to /dev/ttyS0-3 (1-4), /dev/ttyUSB0-7 (5-12)
or /dev/ttyACM0-3 (13-16).

Each module that entered program mode is returned to normal operation with "Active"
when its job ends, also after a failure while the line is up ("Module returned to
normal operation"); --stay-in-program-mode leaves it in program mode. A write stopped
by Ctrl-C leaves its module in program mode: write it again.

Exit codes:
  0  done, and verified
  1  the module differs from the file (after a write, or in compare)
  2  bad arguments or file: nothing was sent; or the output file could not be
     written whole (the file that was there is kept as it was)
  3  the port could not be opened or was lost
  4  no module answered in time, or the write was not confirmed or not read back
  5  interrupted (Ctrl-C, SIGTERM) during a write: the module may hold a partly
     written configuration; write it again
  6  interrupted before anything was written (waiting for the module, or reading))";

volatile std::sig_atomic_t interrupted = 0;

void printErr(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(displayText(line, true)));
    std::fflush(stderr);
}

void printOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

std::optional<ParameterValues> readFile(const QString& path) {
    const auto bytes = readWholeFile(path, kConfigurationFileLimit);
    if (const auto* error = std::get_if<QString>(&bytes)) {
        printErr(*error);
        return std::nullopt;
    }
    const auto read = readConfiguration(std::get<QByteArray>(bytes));
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) {
        printErr(QStringLiteral("%1: %2").arg(path, fault->text()));
        return std::nullopt;
    }
    return std::get<ParameterValues>(read);
}

// Whole or not at all: the file before stays as it was when this fails.
bool saveFile(const QString& path, const QByteArray& bytes) {
    // It holds the GPRS password: readable by its owner only.
    const QString error = replaceWholeFile(path, bytes, FileReaders::OwnerOnly);
    if (error.isEmpty()) return true;
    printErr(error + QStringLiteral("; the configuration was not saved"));
    return false;
}

int ports(const QString& linkFolder) {
    for (int n = 1; n <= 16; ++n) {
        const QString device = deviceForPort(n, linkFolder);
        printOut(QStringLiteral("COM %1\t%2\t%3\n")
                     .arg(n)
                     .arg(displayText(device),
                          QFileInfo::exists(device) ? QStringLiteral("present") : QStringLiteral("absent"))
                     .toUtf8());
    }
    return kDone;
}

QByteArray jsonLine(const QJsonObject& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuvori-r5k9-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUVORI_VERSION));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Reads, writes, compares and provisions R5K9 GSM alarm "
                                                     "communicator modules over a serial line.\n\n") +
                                      QString::fromLatin1(kHelp));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption output({"o", "output"}, "Where read writes the configuration.", "file");
    const QCommandLineOption wait(
        "wait",
        QStringLiteral("How long to wait for a reset notice, 1 to %1 (default 60).").arg(kMaxWaitSeconds),
        "seconds", "60");
    const QCommandLineOption count("count", "How many modules provision writes (default: until Ctrl-C).",
                                   "n");
    const QCommandLineOption quiet("quiet", "No progress on standard error.");
    const QCommandLineOption json("json", "One JSON object per module on standard output.");
    const QCommandLineOption stay("stay-in-program-mode",
                                  "Leave the module in program mode at the end, for a following command.");
    options.addOptions({output, wait, count, quiet, json, stay});
    options.addPositionalArgument("command", "ports, check, read, write, compare or provision.");
    if (!options.parse(app.arguments())) {
        printErr(options.errorText());
        return kBadInput;
    }
    if (options.isSet(QStringLiteral("help"))) {
        printOut(options.helpText().toUtf8());
        return kDone;
    }
    if (options.isSet(QStringLiteral("version"))) {
        printOut(QStringLiteral("zuvori-r5k9-cli %1\n").arg(QStringLiteral(ZUVORI_VERSION)).toUtf8());
        return kDone;
    }
    const QStringList args = options.positionalArguments();
    const QString command = args.value(0);
    const QString linkFolder = defaultLinkFolder();
    bool waitOk = false;
    const int waitSeconds = options.value(wait).toInt(&waitOk);
    if (!waitOk || waitSeconds < 1 || waitSeconds > kMaxWaitSeconds) {
        printErr(QStringLiteral("--wait needs a number of seconds from 1 to %1").arg(kMaxWaitSeconds));
        return kBadInput;
    }
    const bool isQuiet = options.isSet(quiet);
    const bool forScripts = options.isSet(json);

    if (command == QLatin1String("ports") && args.size() == 1) return ports(linkFolder);
    if (command == QLatin1String("check") && args.size() == 2) {
        auto read = readFile(args.at(1));
        if (!read) return kBadInput;
        // What a rule changes is what a write sends, from here as from the window.
        const QStringList ruled = applyParameterRules(*read);
        // A file holds what a module can hold; a write may still refuse some of it.
        const auto refusal = writeRefusal(*read);
        QString line = QStringLiteral("%1: valid").arg(args.at(1));
        for (const QString& rule : ruled)
            line += QStringLiteral("; ") + rule;
        if (refusal) line += QStringLiteral("; a write refuses it as it stands: %1").arg(*refusal);
        printOut(displayText(line).toUtf8() + '\n');
        return kDone;
    }
    const bool needsFile = command == QLatin1String("write") || command == QLatin1String("compare") ||
                           command == QLatin1String("provision");
    const bool known = needsFile || command == QLatin1String("read");
    if (!known || args.size() != (needsFile ? 3 : 2)) {
        printErr(QStringLiteral("Usage: zuvori-r5k9-cli COMMAND ...; see --help"));
        return kBadInput;
    }
    const auto port = parsePortArgument(args.at(1));
    if (!port) {
        printErr(QStringLiteral("%1: not a port (\"COM n\", \"n\" or a device path)").arg(args.at(1)));
        return kBadInput;
    }
    // A FIFO or a device named for the output is refused before any module is read.
    if (options.isSet(output)) {
        if (const QString refused = notARegularFile(options.value(output)); !refused.isEmpty()) {
            printErr(refused);
            return kBadInput;
        }
    }
    ParameterValues file;
    if (needsFile) {
        const auto read = readFile(args.at(2));
        if (!read) return kBadInput;
        file = *read;
        for (const QString& rule : applyParameterRules(file))
            printErr(QStringLiteral("%1: %2").arg(args.at(2), rule));
        const auto refusal = command == QLatin1String("compare") ? std::nullopt : writeRefusal(file);
        if (refusal) {
            printErr(
                QStringLiteral("%1: a write refuses it: %2 Nothing was sent.").arg(args.at(2), *refusal));
            return kBadInput;
        }
    }
    int remaining = -1;
    if (options.isSet(count)) {
        bool ok = false;
        remaining = options.value(count).toInt(&ok);
        if (!ok || remaining < 1) {
            printErr(QStringLiteral("--count needs a number of modules above 0"));
            return kBadInput;
        }
    }

    SerialPort serial(linkFolder);
    if (port->comNumber > 0) serial.setPortNumber(port->comNumber);
    const bool opened = port->comNumber > 0 ? serial.open() : serial.openPath(port->device);
    if (!opened) {
        printErr(serial.openFailure());
        return kPortFailed;
    }
    SessionLink link(serial);
    link.drive([](ModuleSession& s) { s.lineOpened(); });

    const ModuleJob::Operation operation = command == QLatin1String("read") ? ModuleJob::Operation::Read
                                           : command == QLatin1String("compare")
                                               ? ModuleJob::Operation::Compare
                                               : ModuleJob::Operation::Write;
    const bool provisioning = command == QLatin1String("provision");
    int written = 0, verified = 0, failed = 0, stopped = 0;
    std::unique_ptr<ModuleJob> job;
    std::function<void()> next;
    const auto summary = [&] {
        QString line =
            QStringLiteral("Written %1, verified %2, failed %3").arg(written).arg(verified).arg(failed);
        if (stopped > 0) line += QStringLiteral(", interrupted %1").arg(stopped);
        printErr(line);
    };
    const auto quit = [&](int exitCode) {
        QTimer::singleShot(0, &app, [&app, exitCode] { app.exit(exitCode); });
    };
    // A batch stopped between modules ends as one that ran to its count.
    const auto batchExit = [&] { return failed > 0 ? kDiffers : kDone; };

    // One command, one module: the configuration read, or the line of a write, or the
    // differences; the exit code is final before anything is printed.
    const auto reportOne = [&](ModuleJob::Result result) {
        QString savedTo;
        bool whySaid = false;
        if (operation == ModuleJob::Operation::Read && result.exitCode == kDone) {
            const QByteArray bytes = writeConfiguration(result.module);
            if (const auto refusal = writeRefusal(result.module))
                printErr(QStringLiteral("The module holds what a write would refuse: %1").arg(*refusal));
            if (options.isSet(output)) {
                if (saveFile(options.value(output), bytes)) {
                    savedTo = options.value(output);
                } else {
                    // saveFile has said why on standard error; a script reads it here.
                    result.exitCode = kBadInput;
                    result.why =
                        QStringLiteral("%1: the configuration was not saved").arg(options.value(output));
                    whySaid = true;
                }
            } else if (!forScripts) {
                printOut(bytes);
            }
        }
        if (forScripts) {
            QJsonObject line = resultJson(result, 0, operation == ModuleJob::Operation::Read);
            if (!savedTo.isEmpty()) line.insert("file", savedTo);
            printOut(jsonLine(line));
        } else if (operation == ModuleJob::Operation::Write) {
            printOut(resultLine(result, file).toUtf8() + '\n');
        } else if (!savedTo.isEmpty()) {
            printOut(QStringLiteral("object %1\tsaved to %2\t%3 s\n")
                         .arg(displayText(result.module.text(Field::Obj)), displayText(savedTo))
                         .arg(result.seconds, 0, 'f', 1)
                         .toUtf8());
        } else {
            for (const ParameterDifference& d : result.differences)
                printOut(QStringLiteral("%1\tfile %2\tmodule %3\tblock %4\n")
                             .arg(displayText(d.name), displayText(d.first), displayText(d.second))
                             .arg(d.block)
                             .toUtf8());
        }
        if (result.exitCode != kDone && !result.why.isEmpty() && !whySaid) printErr(result.why);
        if (!result.modeNote.isEmpty()) printErr(result.modeNote);
        quit(result.exitCode);
    };

    // A batch: one line per module, and on to the next whatever happened.
    const auto reportInBatch = [&](const ModuleJob::Result& result) {
        if (result.exitCode == kPortFailed) {
            printErr(result.why);
            if (!result.modeNote.isEmpty()) printErr(result.modeNote);
            summary();
            quit(kPortFailed);
            return;
        }
        if (!result.started) {
            if (!result.modeNote.isEmpty()) printErr(result.modeNote);
            if (result.interrupted) {
                summary();
                quit(batchExit());
                return;
            }
            // No module came within --wait: the batch waits on.
            if (!isQuiet) printErr(result.why + QStringLiteral("; still waiting"));
            QTimer::singleShot(0, &app, [&] { next(); });
            return;
        }
        ++written;
        if (result.interrupted)
            ++stopped;
        else if (result.exitCode == kDone)
            ++verified;
        else
            ++failed;
        if (forScripts)
            printOut(jsonLine(resultJson(result, written, false)));
        else
            printOut(QStringLiteral("%1\t").arg(written).toUtf8() + resultLine(result, file).toUtf8() + '\n');
        if (!result.modeNote.isEmpty()) printErr(result.modeNote);
        if (result.interrupted) {
            summary();
            quit(result.exitCode);
            return;
        }
        if (remaining > 0 && --remaining == 0) {
            summary();
            quit(batchExit());
            return;
        }
        if (!isQuiet) printErr(QStringLiteral("Next module: connect and reset it"));
        QTimer::singleShot(0, &app, [&] { next(); });
    };

    next = [&] {
        if (interrupted) {
            summary();
            quit(batchExit());
            return;
        }
        job = std::make_unique<ModuleJob>(serial, link, operation, file, waitSeconds, options.isSet(stay));
        if (!isQuiet) {
            // On a terminal the blocks show as a bar on one line; elsewhere only the lines.
            QObject::connect(job.get(), &ModuleJob::said, [](const QString& line) {
                if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
                printErr(line);
            });
            if (isatty(STDERR_FILENO))
                QObject::connect(job.get(), &ModuleJob::progressed, [](int blocks) {
                    std::fprintf(stderr, "\r[%-21s] %2d/21", qPrintable(QString(blocks, QLatin1Char('#'))),
                                 blocks);
                    std::fflush(stderr);
                });
        }
        QObject::connect(job.get(), &ModuleJob::finished, [&](const ModuleJob::Result& result) {
            if (!isQuiet && isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr); // the bar goes
            if (provisioning)
                reportInBatch(result);
            else
                reportOne(result);
        });
        job->start();
    };

    // Ctrl-C or a stop signal ends the running job, which says what it leaves in the
    // module; a batch ends with its summary.
    for (int number : {SIGINT, SIGTERM})
        std::signal(number, [](int) { interrupted = 1; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupted) return;
        watch.stop();
        if (job && !job->isDone()) {
            job->interrupt();
            return;
        }
        if (provisioning) summary();
        quit(provisioning ? batchExit() : kInterrupted);
    });
    watch.start(100);
    next();
    return app.exec();
}
