/*
 * Drives a provisioning batch over one or more ports, each cycling through its own module job.
 * waitForModule starts a write job that reads the identity first. onIdentity skips or asks about a
 * module already verified with another row, and writeRow takes a row and writes it. onJobEnd logs
 * the verdict, may ask to retry a failed row, and schedules the port's next wait through carryOn.
 * The shared rows, the open-question count and the interrupting, stopping and ended flags let
 * endIfDone decide when the batch ends and with which code.
 */
#include "batch/BatchRunner.h"

#include "batch/JobOutcome.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

#include <QTimer>

namespace zuvori {

// Held by unique_ptr, so the lambdas below may keep a reference to it while ports_ grows. serial
// and link point at the own pointers or, for a borrowed port, at someone else's objects.
struct BatchRunner::Port {
    QString name;
    PortArgument argument;
    SerialPort* serial = nullptr;
    SessionLink* link = nullptr;
    std::unique_ptr<SerialPort> ownSerial; // a port the batch opened itself
    std::unique_ptr<SessionLink> ownLink;
    std::unique_ptr<ModuleJob> job;
    std::optional<SheetRow> row;      // the row of the module in hand
    std::optional<SheetRow> retryRow; // a failed row the operator wants in the next module
    QDateTime started;
    bool ended = false; // lost, interrupted, or nothing left for it
};

namespace {
// Row 4 at site North with object 0123 reads "row 4, North, object 0123"; without a site it reads
// "row 4, object 0123".
QString rowWords(const SheetRow& row) {
    QString words = QStringLiteral("row %1").arg(row.row);
    if (!row.site.isEmpty()) words += QStringLiteral(", ") + row.site;
    return words + QStringLiteral(", object ") + row.values.text(Field::Obj);
}
} // namespace

BatchRunner::BatchRunner(BatchRows& rows, const ProvisionLog& log, Settings settings, Output output,
                         QObject* parent)
    : QObject(parent), rows_(rows), log_(log), settings_(std::move(settings)), output_(std::move(output)) {}

BatchRunner::~BatchRunner() = default;

QString BatchRunner::portName(const PortArgument& port) {
    return port.comNumber > 0 ? QStringLiteral("COM %1").arg(port.comNumber) : port.device;
}

QString BatchRunner::prefix(const Port& port) const {
    return ports_.size() > 1 ? port.name + QStringLiteral(": ") : QString();
}

bool BatchRunner::open() {
    for (const PortArgument& argument : settings_.ports) {
        auto port = std::make_unique<Port>();
        port->name = portName(argument);
        port->argument = argument;
        port->ownSerial = std::make_unique<SerialPort>(settings_.linkFolder);
        port->serial = port->ownSerial.get();
        if (argument.comNumber > 0) port->serial->setPortNumber(argument.comNumber);
        const bool opened =
            argument.comNumber > 0 ? port->serial->open() : port->serial->openPath(argument.device);
        if (!opened) {
            output_.say(port->serial->openFailure());
            // On the first port that fails, the ports already made are dropped and the batch has
            // none.
            ports_.clear();
            return false;
        }
        port->ownLink = std::make_unique<SessionLink>(*port->serial);
        port->link = port->ownLink.get();
        port->link->lineOpened();
        ports_.push_back(std::move(port));
    }
    return true;
}

// The own pointers stay empty, so the batch never destroys this port or link.
void BatchRunner::useOpenPort(const PortArgument& argument, SerialPort& serial, SessionLink& link) {
    auto port = std::make_unique<Port>();
    port->name = portName(argument);
    port->argument = argument;
    port->serial = &serial;
    port->link = &link;
    ports_.push_back(std::move(port));
}

void BatchRunner::start() {
    for (auto& port : ports_)
        waitForModule(*port);
    endIfDone();
}

void BatchRunner::waitForModule(Port& port) {
    if (interrupting_ || port.ended) return;
    // After the operator chose to quit, a port takes only a row it still has to retry.
    if (stopping_ && !port.retryRow) {
        port.ended = true;
        endIfDone();
        return;
    }
    // This row only names the module to expect and seeds the job; it is taken from the rows in
    // writeRow, once the identity is known.
    const auto next = port.retryRow ? port.retryRow : rows_.next();
    if (!next) {
        // Nothing to take now; a row may come back from another port's lost module.
        port.job.reset();
        endIfDone();
        // Otherwise the port still waits, with a job holding empty values: a module that answers
        // may get a row that came back from another port.
        if (ended_) return;
    }
    port.row.reset();
    port.job =
        std::make_unique<ModuleJob>(*port.serial, *port.link, ModuleJob::Operation::Write,
                                    next ? next->values : ParameterValues(), settings_.waitSeconds, false);
    port.job->readIdentityFirst();
    ModuleJob* job = port.job.get();
    connect(job, &ModuleJob::said, this, [this, &port](const QString& line) {
        // The job's own "reset the module" is said below with the row it is for.
        if (line != QLatin1String("Reset or power the module now...")) output_.say(prefix(port) + line);
    });
    connect(job, &ModuleJob::progressed, this, [this, &port](int blocks) {
        if (port.row && output_.writing) output_.writing(*port.row, blocks);
    });
    connect(job, &ModuleJob::identityRead, this,
            [this, &port](const ParameterValues& identity) { onIdentity(port, identity); });
    connect(job, &ModuleJob::finished, this,
            [this, &port](const ModuleJob::Result& result) { onJobEnd(port, result); });
    if (next)
        output_.say(prefix(port) +
                    QStringLiteral("Next: %1 — connect the module and reset it").arg(rowWords(*next)));
    job->start();
}

void BatchRunner::onIdentity(Port& port, const ParameterValues& identity) {
    port.started = QDateTime::currentDateTime();
    const QString object = identity.text(Field::Obj);
    if (const auto done = rows_.verifiedRowWithObject(object)) {
        const QString why = QStringLiteral("this module was already provisioned as row %1 (object %2)")
                                .arg(*done)
                                .arg(object);
        const auto next = port.retryRow ? port.retryRow : rows_.next();
        // With nobody to ask or no row to offer, a module already provisioned is left as it is.
        if (!output_.ask || !next) {
            port.job->skipModule(why);
            return;
        }
        ask(prefix(port) + QStringLiteral("%1. Write %2 into it anyway? [y/N]").arg(why, rowWords(*next)),
            [this, &port, why](QChar answer) {
                // The job may have ended while the question waited, for instance by an interrupt
                // or a lost port, so a late answer does nothing.
                if (!port.job || port.job->isDone()) return;
                if (answer == QLatin1Char('y'))
                    writeRow(port);
                else
                    port.job->skipModule(why);
            });
        return;
    }
    writeRow(port);
}

void BatchRunner::writeRow(Port& port) {
    if (port.retryRow) {
        // A retried row is taken again by its number: a failed row 7 becomes the next module's
        // row.
        port.row = rows_.takeAgain(port.retryRow->row);
        port.retryRow.reset();
    } else {
        port.row = rows_.take();
    }
    if (!port.row) {
        port.job->skipModule(QStringLiteral("no row is left for this module"));
        return;
    }
    output_.say(prefix(port) + QStringLiteral("Writing %1").arg(rowWords(*port.row)));
    if (output_.writing) output_.writing(*port.row, 0);
    port.job->writeValues(port.row->values);
}

void BatchRunner::ask(const QString& question, std::function<void(QChar)> answered) {
    // Open questions keep endIfDone from ending the batch until they are answered.
    ++questionsOpen_;
    output_.ask(question, [this, answered](QChar answer) {
        if (interrupting_ || ended_) return;
        --questionsOpen_;
        answered(answer);
        endIfDone();
    });
}

void BatchRunner::onJobEnd(Port& port, const ModuleJob::Result& result) {
    const bool lost = result.exitCode == kPortFailed || !port.serial->isOpen();
    failedRow_.reset();
    if (port.retryRow && (lost || result.interrupted)) port.retryRow.reset();
    if (port.row) {
        const SheetRow row = *port.row;
        port.row.reset();
        Verdict verdict = Verdict::Failed;
        QString differed = outcomeText(result);
        // Interrupted or lost gives Interrupted, kDone gives Verified, and anything else gives
        // Failed; only Verified clears the outcome text for the log.
        if (result.interrupted || lost) {
            verdict = Verdict::Interrupted;
            if (result.exitCode == kInterruptedWrite) interruptedWrite_ = true;
        } else if (result.exitCode == kDone) {
            verdict = Verdict::Verified;
            differed.clear();
        }
        if (result.started && output_.jobEnded) output_.jobEnded(result, row, port.argument);
        logEnd(port, row, verdict, differed,
               verdict == Verdict::Verified ? QStringLiteral("verified") : differed);
        if (verdict == Verdict::Failed) failedRow_ = row;
    } else if (result.skipped) {
        output_.say(prefix(port) + result.why + QStringLiteral("; it is left as it is"));
        // A skipped module is logged against the row already verified with its object, with
        // verdict Skipped, which logEnd does not pass to the rows.
        if (const auto done = rows_.verifiedRowWithObject(result.module.text(Field::Obj))) {
            // The module keeps the row it has: the log says it came again.
            logEnd(port, *rows_.row(*done), Verdict::Skipped, result.why,
                   QStringLiteral("skipped: ") + result.why);
        }
    } else if (result.started && !result.interrupted && !lost) {
        output_.say(prefix(port) + result.why);
    }
    if (!result.modeNote.isEmpty()) output_.say(prefix(port) + result.modeNote);
    if (lost) {
        output_.say(prefix(port) + QStringLiteral("%1 was lost: its work ends here").arg(port.name));
        port.ended = true;
    }
    if (result.interrupted) port.ended = true;
    // The job is still in its own signal: it goes once that has returned.
    port.job.release()->deleteLater();
    // A retry is offered only for a row whose operation ran and ended unverified, not for skips,
    // interrupts or lost ports.
    const bool failed = result.started && !result.skipped && !result.interrupted && !lost &&
                        result.exitCode != kDone && failedRow_;
    if (failed && output_.ask && !interrupting_) {
        const SheetRow row = *failedRow_;
        ask(prefix(port) +
                QStringLiteral("Row %1 failed. Retry it in the next module, skip it, or quit? [r/S/q]")
                    .arg(row.row),
            [this, &port, row](QChar answer) {
                // "r" keeps the row for this port's next module, and "q" stops every port from
                // taking new rows. Anything else, the empty answer included, skips the row.
                if (answer == QLatin1Char('r'))
                    port.retryRow = row;
                else if (answer == QLatin1Char('q'))
                    stopping_ = true;
                carryOn(port);
            });
        return;
    }
    carryOn(port);
}

void BatchRunner::carryOn(Port& port) {
    // The next wait starts from the event loop, after the ended job's signal has returned.
    // endIfDone runs first, so a batch that has ended starts no new job.
    QTimer::singleShot(0, this, [this, &port] {
        endIfDone();
        if (!ended_ && !port.ended) waitForModule(port);
    });
}

void BatchRunner::logEnd(Port& port, const SheetRow& row, Verdict verdict, const QString& differed,
                         const QString& outcome) {
    if (verdict != Verdict::Skipped) rows_.end(row.row, verdict);
    const LogRecord record{row.row,   row.site,     row.values.text(Field::Obj),
                           port.name, port.started, QDateTime::currentDateTime(),
                           verdict,   differed,     settings_.version};
    // A log that fails to write is reported, and the batch goes on.
    if (const QString error = log_.append(record); !error.isEmpty())
        output_.say(QStringLiteral("The log could not be written: %1").arg(error));
    output_.moduleEnded(record, outcome);
}

void BatchRunner::interrupt() {
    if (interrupting_ || ended_) return;
    interrupting_ = true;
    // Each job ends through its finished signal, so onJobEnd logs it and ends its port.
    for (auto& port : ports_)
        if (port->job && !port->job->isDone()) port->job->interrupt();
    endIfDone();
}

void BatchRunner::endIfDone() {
    if (ended_) return;
    bool anyRunning = false, anyPortLeft = false;
    for (const auto& port : ports_) {
        // A job counts as running once its module has answered, or while interrupting if it has
        // not finished. For example, port A verifies the last row while port B still awaits a
        // reset notice: B is not running, and no row is left or in hand, so the batch ends.
        if (port->job && !port->job->isDone() && (interrupting_ || port->job->moduleAnswered()))
            anyRunning = true;
        if (!port->ended) anyPortLeft = true;
    }
    if (anyRunning || questionsOpen_ > 0) return;
    bool retryWaits = false;
    for (const auto& port : ports_)
        if (port->retryRow && !port->ended) retryWaits = true;
    const bool nothingLeft = (stopping_ || !rows_.anyLeft()) && !rows_.anyInHand() && !retryWaits;
    // Without an interrupt, the batch ends when nothing is left or no port can work any more.
    if (!interrupting_ && !nothingLeft && anyPortLeft) return;
    ended_ = true;
    // Jobs still waiting for a module have sent nothing: they end here, saying nothing.
    for (auto& port : ports_)
        if (port->job) {
            port->job->disconnect(this);
            port->job.release()->deleteLater();
        }
    output_.say(rows_.endLine());
    // An interrupted batch gives kInterruptedWrite if any module was cut during a write, else
    // kInterrupted. Otherwise it gives kDone only when every row was verified, else kDiffers.
    const int exitCode = interrupting_         ? (interruptedWrite_ ? kInterruptedWrite : kInterrupted)
                         : rows_.allVerified() ? kDone
                                               : kDiffers;
    // Emitted from the event loop, after endIfDone and its caller have returned.
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}

} // namespace zuvori
