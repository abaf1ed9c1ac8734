// zuvori-r5k9-cli: reads, writes, compares and provisions R5K9 modules without a window.
#include "ModuleJob.h"
#include "PortArgument.h"
#include "model/ConfigurationFile.h"
#include "model/WholeFile.h"
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace zuvori;

namespace {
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

Exit codes:
  0  done, and verified
  1  the module differs from the file (after a write, or in compare)
  2  bad arguments or file: nothing was sent; or the output file could not be
     written whole (the file that was there is kept as it was)
  3  the port could not be opened or was lost
  4  no module answered in time)";

volatile std::sig_atomic_t interrupted = 0;

void printErr(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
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
        printOut(
            QStringLiteral("COM %1\t%2\t%3\n")
                .arg(n)
                .arg(device, QFileInfo::exists(device) ? QStringLiteral("present") : QStringLiteral("absent"))
                .toUtf8());
    }
    return kDone;
}

QString differencesText(const QList<ParameterDifference>& differences) {
    QStringList parts;
    for (const ParameterDifference& d : differences)
        parts << QStringLiteral("%1: file %2, module %3").arg(d.name, d.first, d.second);
    return parts.join(QStringLiteral("; "));
}

// One module's outcome for scripts; a read's carries the configuration read.
QJsonObject resultJson(int sequence, const ModuleJob::Result& result, bool withConfiguration) {
    QJsonArray differences;
    for (const ParameterDifference& d : result.differences)
        differences.append(QJsonObject{{"parameter", d.name}, {"file", d.first}, {"module", d.second}});
    QJsonObject json{{"exitCode", result.exitCode},
                     {"verified", result.exitCode == kDone},
                     {"seconds", result.seconds},
                     {"differences", differences}};
    if (sequence > 0) json.insert("module", sequence);
    if (!result.why.isEmpty()) json.insert("error", result.why);
    if (result.exitCode == kDone) json.insert("object", result.module.text(Field::Obj));
    if (withConfiguration && result.exitCode == kDone)
        json.insert("configuration", QJsonDocument::fromJson(writeConfiguration(result.module)).object());
    return json;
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
    const QCommandLineOption wait("wait", "How long to wait for a reset notice (default 60).", "seconds",
                                  "60");
    const QCommandLineOption count("count", "How many modules provision writes (default: until Ctrl-C).",
                                   "n");
    const QCommandLineOption quiet("quiet", "No progress on standard error.");
    const QCommandLineOption json("json", "One JSON object per module on standard output.");
    options.addOptions({output, wait, count, quiet, json});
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
    if (!waitOk || waitSeconds < 1) {
        printErr(QStringLiteral("--wait needs a number of seconds above 0"));
        return kBadInput;
    }
    const bool isQuiet = options.isSet(quiet);

    if (command == QLatin1String("ports") && args.size() == 1) return ports(linkFolder);
    if (command == QLatin1String("check") && args.size() == 2) {
        if (!readFile(args.at(1))) return kBadInput;
        printOut(QStringLiteral("%1: valid\n").arg(args.at(1)).toUtf8());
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
    int written = 0, verified = 0, failed = 0, lastExit = kDone;
    std::unique_ptr<ModuleJob> job;
    std::function<void()> next;
    const auto summary = [&] {
        printErr(QStringLiteral("Written %1, verified %2, failed %3").arg(written).arg(verified).arg(failed));
    };
    next = [&] {
        job = std::make_unique<ModuleJob>(serial, link, operation, file, waitSeconds);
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
            lastExit = result.exitCode;
            if (!provisioning) {
                if (options.isSet(json))
                    printOut(QJsonDocument(resultJson(0, result, operation == ModuleJob::Operation::Read))
                                 .toJson(QJsonDocument::Compact) +
                             '\n');
                if (result.exitCode != kDone && !result.why.isEmpty()) printErr(result.why);
                if (operation == ModuleJob::Operation::Read && result.exitCode == kDone) {
                    const QByteArray bytes = writeConfiguration(result.module);
                    if (options.isSet(output)) {
                        if (!saveFile(options.value(output), bytes)) lastExit = kBadInput;
                    } else if (!options.isSet(json)) {
                        printOut(bytes);
                    }
                }
                if (!options.isSet(json) && !result.differences.isEmpty())
                    for (const ParameterDifference& d : result.differences)
                        printOut(QStringLiteral("%1\tfile %2\tmodule %3\n")
                                     .arg(d.name, d.first, d.second)
                                     .toUtf8());
                QTimer::singleShot(0, &app, [&] { app.exit(lastExit); });
                return;
            }
            // A batch: one line per module, and on to the next whatever happened.
            if (result.exitCode == kPortFailed) {
                printErr(result.why);
                summary();
                QTimer::singleShot(0, &app, [&] { app.exit(kPortFailed); });
                return;
            }
            if (!result.started) {
                // No module came within --wait: the batch waits on.
                if (!isQuiet) printErr(result.why + QStringLiteral("; still waiting"));
                QTimer::singleShot(0, &app, [&] { next(); });
                return;
            }
            ++written;
            if (result.exitCode == kDone)
                ++verified;
            else
                ++failed;
            const QString outcome = result.exitCode == kDone ? QStringLiteral("verified")
                                    : !result.differences.isEmpty()
                                        ? QStringLiteral("differs: ") + differencesText(result.differences)
                                        : result.why;
            if (options.isSet(json))
                printOut(QJsonDocument(resultJson(written, result, false)).toJson(QJsonDocument::Compact) +
                         '\n');
            else
                printOut(QStringLiteral("%1\tobject %2\t%3\t%4 s\n")
                             .arg(written)
                             .arg(result.module.text(Field::Obj), outcome)
                             .arg(result.seconds, 0, 'f', 1)
                             .toUtf8());
            if (remaining > 0 && --remaining == 0) {
                summary();
                QTimer::singleShot(0, &app, [&] { app.exit(failed > 0 ? kDiffers : kDone); });
                return;
            }
            if (!isQuiet) printErr(QStringLiteral("Next module: connect and reset it"));
            QTimer::singleShot(0, &app, [&] { next(); });
        });
        job->start();
    };
    next();

    // Ctrl-C ends a batch with its summary; it ends a single job at once.
    std::signal(SIGINT, [](int) { interrupted = 1; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupted) return;
        watch.stop();
        if (provisioning) summary();
        app.exit(provisioning ? (failed > 0 ? kDiffers : kDone) : kNoAnswer);
    });
    watch.start(100);
    return app.exec();
}
