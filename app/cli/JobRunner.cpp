/*
 * Runs module jobs one after another on a single opened serial port, inside the Qt event loop.
 * next() builds a ModuleJob. When the job finishes, outcomes.afterJob either returns an exit code,
 * which ends the loop, or lets a queued call start the next job. SIGINT and SIGTERM only set a
 * flag. A 100 ms timer watches that flag and either interrupts the running job or ends the run
 * through afterInterrupt. The function returns the code given to quit.
 */
#include "JobRunner.h"

#include "Console.h"
#include "ModuleCommand.h"
#include "PortFinder.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <utility>

namespace zuvori {

namespace {
// The signal handlers touch nothing but this flag.
volatile std::sig_atomic_t interrupted = 0;

void quit(int exitCode) {
    // The exit is queued because QCoreApplication::exit has no effect before exec() runs, and the
    // first next() runs before it.
    QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
}

// On a terminal the blocks show as a bar on one line; elsewhere only the lines.
void showProgress(ModuleJob& job) {
    QObject::connect(&job, &ModuleJob::said, [](const QString& line) {
        // Moves to the line's start and clears it, so a message replaces the bar instead of
        // trailing it.
        if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);
        printErr(line);
    });
    if (isatty(STDERR_FILENO))
        QObject::connect(&job, &ModuleJob::progressed, [](int blocks) {
            // Example: with 3 blocks done, three '#' are padded to kBlockCount columns, followed
            // by " 3/" and the total.
            std::fprintf(stderr, "\r[%-*s] %2d/%d", kBlockCount,
                         qPrintable(QString(blocks, QLatin1Char('#'))), blocks, kBlockCount);
            std::fflush(stderr);
        });
}
} // namespace

int runModuleJobs(const ModuleCommand& command, const QString& linkFolder, JobOutcomes& outcomes) {
    PortArgument port = command.port;
    QByteArray notice; // the reset notice the search heard: the first module is reset already
    if (port.search) {
        const auto found = findModulePort(linkFolder, command.waitSeconds);
        if (!found) return kNoAnswer;
        port = PortArgument{found->port.com, found->port.device};
        notice = found->received;
    }
    SerialPort serial(linkFolder);
    if (port.comNumber > 0) serial.setPortNumber(port.comNumber);
    // A COM number is opened through its mapping via linkFolder; otherwise the device path is
    // opened directly.
    const bool opened = port.comNumber > 0 ? serial.open() : serial.openPath(port.device);
    if (!opened) {
        printErr(serial.openFailure());
        return kPortFailed;
    }
    SessionLink link(serial);
    link.lineOpened();

    std::unique_ptr<ModuleJob> job;
    std::function<void()> next;
    // Captures by reference: serial, link, job and notice live until exec() returns below.
    next = [&] {
        if (interrupted) {
            quit(outcomes.afterInterrupt());
            return;
        }
        // next always runs from a queued call, never inside finished, so replacing job here does
        // not destroy a ModuleJob whose signal is still being delivered.
        job = std::make_unique<ModuleJob>(serial, link, command.operation, command.file, command.waitSeconds,
                                          command.stayInProgramMode);
        if (!command.quiet) showProgress(*job);
        QObject::connect(job.get(), &ModuleJob::finished, [&](const ModuleJob::Result& result) {
            if (!command.quiet && isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr); // the bar goes
            if (const auto exitCode = outcomes.afterJob(result))
                quit(*exitCode);
            else
                QTimer::singleShot(0, QCoreApplication::instance(), [&] { next(); });
        });
        job->start();
        // The search's notice goes only to the first job; std::exchange empties it, so later jobs
        // wait for their own module's reset.
        if (!notice.isEmpty()) link.receive(std::exchange(notice, {}));
    };

    for (int number : {SIGINT, SIGTERM})
        std::signal(number, [](int) { interrupted = 1; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!interrupted) return;
        watch.stop();
        // The running job is told to stop, and its finished result still goes through afterJob.
        // The timer is stopped first, so this happens only once.
        if (job && !job->isDone()) {
            job->interrupt();
            return;
        }
        quit(outcomes.afterInterrupt());
    });
    watch.start(100);
    next();
    return QCoreApplication::exec();
}

} // namespace zuvori
