// r5k9-sim: a simulated R5K9 module on a serial line, for training, demos and tests.
//
// It opens a pseudo-terminal pair and prints the device the tool should open (or serves
// a real serial port with --device), sends the reset notice, honours "Program" for two
// seconds after it, answers read requests and stores write frames. Commands on standard
// input: "reset" (or "r"), "report", "hangup", "quit", and "swap": another module, as it
// comes from the factory and with no faults, takes the place of the one on the line.
// Signals: SIGUSR2 sends a reset notice, SIGUSR1 prints the report, SIGINT and SIGTERM
// print it and end.
#include "SimulatedModule.h"
#include "SimulatorLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace r5k9sim;

namespace {
// A self-pipe: the signal handler only writes the signal number into one end, and a notifier in
// the event loop reads the other, so all work happens in ordinary slots. It stays -1 until the
// socketpair call below.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const char byte = char(number);
    // The result is discarded: if the write fails, the handler has nothing else to do.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

void say(const QString& line) {
    // Flushed on every line, so a script reading standard output through a pipe sees "device: ..."
    // at once.
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// The option may repeat and each value may list blocks: "--drop 3,5 --drop 7" gives {3, 5, 7}. A
// part that is not a number reads as 0.
std::set<int> blockList(const QStringList& values) {
    std::set<int> blocks;
    for (const QString& value : values)
        for (const QString& part : value.split(',', Qt::SkipEmptyParts))
            blocks.insert(part.toInt());
    return blocks;
}

// Condenses the report into one line. A key missing from the report reads as 0, and an empty
// written list is shown as "none".
QString summary(const QJsonObject& report) {
    const QJsonObject frames = report.value("frames").toObject();
    QStringList written;
    for (const auto& block : report.value("blocksWritten").toArray())
        written << QString::number(block.toInt());
    return QStringLiteral(
               "frames: program %1 (%2 refused), active %3, read %4, write %5 (%6 lost); blocks written: %7; "
               "bytes not understood: %8")
        .arg(frames.value("program").toInt())
        .arg(frames.value("programRefused").toInt())
        .arg(frames.value("active").toInt())
        .arg(frames.value("read").toInt())
        .arg(frames.value("write").toInt())
        .arg(frames.value("lostWrites").toInt())
        .arg(written.isEmpty() ? QStringLiteral("none") : written.join(','))
        .arg(report.value("unparsed").toInt());
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r5k9-sim"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("A simulated R5K9 GSM communicator module on a serial line."));
    options.addHelpOption();
    const QCommandLineOption device("device", "Serve this serial port instead of a new pseudo-terminal.",
                                    "path");
    const QCommandLineOption link(
        "link", "Make a symbolic link here to the pseudo-terminal (e.g. a comN link).", "path");
    const QCommandLineOption image(
        "image", "Load the EEPROM from this file if it exists; save every write to it.", "file");
    const QCommandLineOption set("set", "Store a block: k=hex bytes (repeatable), e.g. 6=a4.", "k=hex");
    const QCommandLineOption resetEvery(
        "reset-every", "Repeat the reset notice every so many seconds while not in program mode.", "seconds");
    const QCommandLineOption quietStart("quiet-start", "Send no reset notice at start.");
    const QCommandLineOption paced("paced", "Send at the pace of 19200 baud 8N1.");
    const QCommandLineOption delay("delay", "Answer each frame after this delay.", "ms", "0");
    const QCommandLineOption delayBlock(
        "delay-block", "Answer only the read requests for these blocks after the delay; the rest at once.",
        "k[,k...]");
    const QCommandLineOption chunks("chunks", "Split replies into pieces of random size.", "min-max");
    const QCommandLineOption ampersand("ampersand", "Begin every reply with \"&\".");
    const QCommandLineOption fill("fill-phone", "Pad odd-length phone numbers with \"F\".");
    const QCommandLineOption malformed("malformed", "Send a short reply once for these blocks.", "k[,k...]");
    const QCommandLineOption malformedRate("malformed-rate", "Send this percentage of replies short.",
                                           "percent", "0");
    const QCommandLineOption drop("drop", "Leave one read request unanswered for these blocks.", "k[,k...]");
    const QCommandLineOption silentFrom("silent-from",
                                        "Leave every read request for this block and later unanswered.", "k");
    const QCommandLineOption garbage("garbage", "Precede this percentage of replies with noise bytes.",
                                     "percent", "0");
    const QCommandLineOption loseWrites(
        "lose-writes", "Lose this percentage of write frames: not stored, not acknowledged.", "percent", "0");
    const QCommandLineOption loseWriteFrames(
        "lose-write-frames", "Lose these write frames, counted from the first since start.", "n[,n...]");
    const QCommandLineOption hangUp("hang-up-after", "Hang up after this many read and write frames.",
                                    "frames");
    const QCommandLineOption seed("seed", "Seed of the random chunk sizes and noise.", "number", "1");
    options.addOptions({device,          link,          image,      set,        resetEvery, quietStart,
                        paced,           delay,         delayBlock, chunks,     ampersand,  fill,
                        malformed,       malformedRate, drop,       silentFrom, garbage,    loseWrites,
                        loseWriteFrames, hangUp,        seed});
    options.process(app);

    Faults faults;
    faults.ampersand = options.isSet(ampersand);
    faults.fillPhone = options.isSet(fill);
    // "--chunks 2-5" gives pieces of 2 to 5 bytes; "--chunks 3" has no second part, so the first
    // serves for both and gives 3 to 3.
    if (options.isSet(chunks)) {
        const QStringList range = options.value(chunks).split('-');
        faults.chunkMin = range.value(0).toInt();
        faults.chunkMax = range.value(1, range.value(0)).toInt();
    }
    faults.malformedOnce = blockList(options.values(malformed));
    faults.malformedPercent = options.value(malformedRate).toInt();
    faults.dropOnce = blockList(options.values(drop));
    // Unset means -1, the value that turns the fault off. value() of an option without a default
    // would read as 0 instead.
    faults.silentFromBlock = options.isSet(silentFrom) ? options.value(silentFrom).toInt() : -1;
    faults.garbagePercent = options.value(garbage).toInt();
    faults.lostWritePercent = options.value(loseWrites).toInt();
    faults.lostWriteFrames = blockList(options.values(loseWriteFrames));
    faults.hangUpAfterFrames = options.isSet(hangUp) ? options.value(hangUp).toInt() : -1;
    faults.seed = options.value(seed).toUInt();
    faults.lateBlocks = blockList(options.values(delayBlock));
    // Only the late blocks are range-checked here; the other block lists are used as given.
    for (int block : faults.lateBlocks)
        if (block < 1 || block > SimulatedModule::kBlocks) {
            std::fprintf(stderr, "--delay-block: no block %d\n", block);
            return 2;
        }

    int resetEveryMs = 0;
    if (options.isSet(resetEvery)) {
        bool valid = false;
        const double seconds = options.value(resetEvery).toDouble(&valid);
        if (!valid || seconds <= 0) {
            std::fprintf(stderr, "--reset-every needs a number of seconds above 0\n");
            return 2;
        }
        // Rounded down to whole milliseconds but at least 1: "--reset-every 0.0005" is 0.5 ms,
        // which truncates to 0 and becomes 1.
        resetEveryMs = qMax(1, int(seconds * 1000));
    }

    SimulatedModule module(faults);
    const QString imagePath = options.value(image);
    // A missing image file is no error: the module starts from its constructor's contents, and
    // later stored writes are saved to that path.
    if (!imagePath.isEmpty() && QFileInfo::exists(imagePath) && !module.loadImage(imagePath)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(imagePath));
        return 2;
    }
    // Applied after the image, so these blocks override it. "6=a4" stores the single byte 0xA4 in
    // block 6; everything after the first "=" is read as hex.
    for (const QString& assignment : options.values(set)) {
        const int block = assignment.section('=', 0, 0).toInt();
        if (block < 1 || block > SimulatedModule::kBlocks) {
            std::fprintf(stderr, "no block %s\n", qPrintable(assignment));
            return 2;
        }
        module.store(block, QByteArray::fromHex(assignment.section('=', 1).toLatin1()));
    }

    SimulatorLine line;
    line.setPaced(options.isSet(paced));
    const int delayMs = options.value(delay).toInt();
    // --device takes precedence; without it a new pseudo-terminal is made.
    const bool opened = options.isSet(device) ? line.openDevice(options.value(device)) : line.openPty();
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(line.error()));
        return 1;
    }
    const QString linkPath = options.value(link);
    if (!linkPath.isEmpty()) {
        // The link's folder is created, and any file already at the path is removed, before
        // linking.
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        QFile::remove(linkPath);
        if (!QFile::link(line.devicePath(), linkPath)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(linkPath));
            return 1;
        }
    }
    // Printed before the first reset notice, so a watcher learns which device to open before
    // anything is sent.
    say(QStringLiteral("device: %1").arg(line.devicePath()));

    QElapsedTimer clock;
    clock.start();
    // Reads module by reference, so after "swap" it reports the module now on the line.
    const auto report = [&] { return module.report(); };
    const auto finish = [&] {
        say(QStringLiteral("report: ") +
            QString::fromUtf8(QJsonDocument(report()).toJson(QJsonDocument::Compact)));
        say(summary(report()));
        // The path is removed only while it is still a symbolic link, so a regular file put there
        // is left alone.
        if (!linkPath.isEmpty() && QFileInfo(linkPath).isSymLink()) QFile::remove(linkPath);
        app.quit();
    };
    // Stamped on the same clock that receive gets, so the module can tell whether a later 0x84
    // falls inside its reset window.
    const auto resetNotice = [&] { line.send({module.resetNotice(clock.elapsed())}, 0); };

    QObject::connect(&line, &SimulatorLine::received, &app, [&](const QByteArray& bytes) {
        const SimulatedModule::Output out = module.receive(bytes, clock.elapsed());
        // With chosen late blocks only their replies wait; otherwise every answer does.
        line.send(out.pieces, faults.lateBlocks.empty() ? delayMs : 0);
        line.send(out.latePieces, delayMs);
        // The image is rewritten after each frame that changed the EEPROM, not only at the end.
        if (out.stored && !imagePath.isEmpty()) module.saveImage(imagePath);
        // Waits until the replies already queued, late ones included, have left before closing the
        // line.
        if (out.hangUp) line.hangUpWhenSent();
    });
    QObject::connect(&line, &SimulatorLine::hungUp, &app, [&] {
        say(QStringLiteral("hung up"));
        // Every hang-up ends the run, whether from the hang-up fault, the "hangup" command or the
        // line itself.
        finish();
    });

    // The repeated notice keeps running for the whole session: it pauses while the module
    // is in program mode (a notice would end it) and picks up again once "Active" has
    // returned the module to active mode.
    QTimer repeatReset;
    if (options.isSet(resetEvery)) {
        QObject::connect(&repeatReset, &QTimer::timeout, &app, [&] {
            if (!module.inProgramMode()) resetNotice();
        });
        repeatReset.start(resetEveryMs);
    }
    if (!options.isSet(quietStart)) resetNotice();

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // A read of 0 is end of input, as when standard input is not a terminal. Disabling the
            // notifier stops it firing again and again.
            commands.setEnabled(false); // no terminal: signals still work
            return;
        }
        for (const QString& command :
             QString::fromLocal8Bit(buffer, int(n)).split('\n', Qt::SkipEmptyParts)) {
            const QString word = command.trimmed();
            if (word == "r" || word == "reset")
                resetNotice();
            else if (word == "report")
                say(QStringLiteral("report: ") +
                    QString::fromUtf8(QJsonDocument(report()).toJson(QJsonDocument::Compact)));
            else if (word == "hangup")
                line.hangUp();
            else if (word == "swap")
                module = SimulatedModule();
            else if (word == "q" || word == "quit")
                finish();
        }
    });

    ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
    // Each activation reads a single byte, that is, one signal.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char number = 0;
        if (::read(signalPipe[0], &number, 1) != 1) return;
        // SIGINT, SIGTERM and SIGHUP all fall through to finish.
        if (number == SIGUSR2)
            resetNotice();
        else if (number == SIGUSR1)
            say(summary(report()));
        else
            finish();
    });
    // Installed only after the pipe exists, so onSignal never writes to -1.
    for (int number : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM, SIGHUP})
        std::signal(number, onSignal);

    return app.exec();
}
