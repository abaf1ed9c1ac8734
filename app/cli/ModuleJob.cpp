/*
 * Drives one module through the session. start arms the reset-notice timer; onEvents answers the "
 * RESET " caption with program and, once program mode is confirmed in that window, starts the
 * read, compare or write. The operation's outcome event then ends the job. finish is the single
 * exit, whether it is reached from an event, the timer or a lost port: it runs at most once and
 * fills Result before emitting finished.
 */
#include "ModuleJob.h"

#include "protocol/ModuleSession.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

namespace zuvori {

ModuleJob::ModuleJob(SerialPort& port, SessionLink& link, Operation operation, const ParameterValues& file,
                     int waitSeconds, QObject* parent)
    : QObject(parent), port_(port), link_(link), operation_(operation), file_(file) {
    // The timer only bounds the wait before program mode and is stopped when the operation starts;
    // waitSeconds 60 gives 60000 ms.
    noticeWait_.setSingleShot(true);
    noticeWait_.setInterval(waitSeconds * 1000);
    connect(&noticeWait_, &QTimer::timeout, this, [this, waitSeconds] {
        finish(kNoAnswer, QStringLiteral("No reset notice within %1 s").arg(waitSeconds));
    });
    connect(&link_, &SessionLink::eventsReady, this, &ModuleJob::onEvents);
    connect(&port_, &SerialPort::portLost, this,
            [this] { finish(kPortFailed, QStringLiteral("The port was lost")); });
    // The link asks for the values to send through this callback, which returns the file held by
    // the job.
    link_.setValuesSource([this] { return file_; });
}

void ModuleJob::start() {
    clock_.start();
    noticeWait_.start();
    emit said(QStringLiteral("Reset or power the module now..."));
}

void ModuleJob::onEvents(const QList<SessionEvent>& events) {
    // Events that arrive after the end are ignored, so the job cannot finish or emit twice.
    if (done_) return;
    const ModuleSession& session = link_.session();
    for (const SessionEvent& event : events) {
        if (const auto* caption = std::get_if<event::Caption>(&event)) {
            // The module's window is open: answer it at once.
            if (caption->text == QLatin1String(" RESET ") && !operationStarted_) {
                programSent_ = true;
                link_.drive([](ModuleSession& s) { s.program(); });
                return; // what the program request gave has been handled in that call
            }
        } else if (std::holds_alternative<event::ReadCompleted>(event)) {
            result_.module = session.values();
            finish(kDone);
            return;
        } else if (const auto* failed = std::get_if<event::ReadFailed>(&event)) {
            // A failed read with the port closed is a lost port (kPortFailed). Otherwise the
            // module stopped answering (kNoAnswer), and the block it failed on is named.
            if (!port_.isOpen())
                finish(kPortFailed, QStringLiteral("The port was lost"));
            else
                finish(kNoAnswer, QStringLiteral("No answer from the module (block %1)").arg(failed->block));
            return;
        } else if (const auto* compared = std::get_if<event::CompareCompleted>(&event)) {
            result_.module = compared->module;
            // Any difference gives kDiffers, meaning the module holds something other than the
            // file; none gives kDone.
            result_.differences = parameterDifferences(file_, compared->module);
            finish(result_.differences.isEmpty() ? kDone : kDiffers);
            return;
        } else if (std::holds_alternative<event::WriteVerified>(event)) {
            result_.module = session.values();
            finish(kDone);
            return;
        } else if (const auto* failed = std::get_if<event::WriteFailed>(&event)) {
            QList<ParameterDifference> differences;
            for (const WriteDifference& d : failed->differences)
                differences << ParameterDifference{d.name, d.sent, d.module};
            result_.differences = differences;
            result_.module = session.values();
            // Differences outrank a lost port: a write that left mismatches is kDiffers even if
            // the port also closed.
            if (!differences.isEmpty())
                finish(kDiffers);
            else if (!port_.isOpen())
                finish(kPortFailed, QStringLiteral("The port was lost during the write"));
            else
                finish(kNoAnswer, QStringLiteral("The write did not finish"));
            return;
        } else if (const auto* bar = std::get_if<event::Progress>(&event)) {
            // Progress that arrives before the operation starts does not belong to the job and is
            // dropped.
            if (operationStarted_) emit progressed(bar->value);
        } else if (const auto* box = std::get_if<event::Message>(&event)) {
            emit said(box->detail.isEmpty() ? box->text : box->text + QLatin1Char(' ') + box->detail);
        }
    }
    // Program mode confirmed in this window: the operation starts.
    if (programSent_ && !operationStarted_ && session.state().programMode &&
        session.state().confirmedInWindow) {
        operationStarted_ = true;
        // The reset-notice timeout no longer applies once the module is in program mode.
        noticeWait_.stop();
        switch (operation_) {
        case Operation::Read:
            emit said(QStringLiteral("Program mode: reading the 21 blocks..."));
            link_.drive([](ModuleSession& s) { s.read(); });
            break;
        case Operation::Compare:
            emit said(QStringLiteral("Program mode: reading the 21 blocks to compare..."));
            link_.drive([](ModuleSession& s) { s.compare(); });
            break;
        case Operation::Write:
            emit said(QStringLiteral("Program mode: writing the 21 blocks, 500 ms apart..."));
            link_.drive([this](ModuleSession& s) { s.write(file_); });
            break;
        }
    }
}

void ModuleJob::finish(int exitCode, const QString& why) {
    if (done_) return;
    done_ = true;
    noticeWait_.stop();
    result_.exitCode = exitCode;
    result_.started = operationStarted_;
    result_.why = why;
    // Milliseconds since start, converted to seconds; 12345 ms gives 12.345 s.
    result_.seconds = double(clock_.elapsed()) / 1000;
    emit finished(result_);
}

} // namespace zuvori
