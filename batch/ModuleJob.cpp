#include "batch/ModuleJob.h"

#include "batch/JobWords.h"
#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"

namespace zuvori {

namespace {
// How long the "Active" frame may take to leave before the program gives up on it:
// one byte at 19200 baud takes well under a millisecond.
constexpr int kActiveSendMs = 2000;

QString writingBegins() {
    return QStringLiteral("Program mode: writing the %1 blocks, %2 ms apart...")
        .arg(kBlockCount)
        .arg(kWritePaceMs);
}
} // namespace

ModuleJob::ModuleJob(SerialPort& port, SessionLink& link, Operation operation, const ParameterValues& file,
                     int waitSeconds, bool stayInProgramMode, QObject* parent)
    : QObject(parent), port_(port), link_(link), operation_(operation), file_(file),
      stayInProgramMode_(stayInProgramMode) {
    noticeWait_.setSingleShot(true);
    noticeWait_.setInterval(waitSeconds * 1000);
    connect(&noticeWait_, &QTimer::timeout, this, [this, waitSeconds] {
        finish(kNoAnswer, QStringLiteral("No reset notice within %1 s").arg(waitSeconds));
    });
    connect(&link_, &SessionLink::eventsReady, this, &ModuleJob::onEvents);
    connect(&port_, &SerialPort::portLost, this,
            [this] { finish(kPortFailed, QStringLiteral("The port was lost")); });
    link_.setValuesSource([this] { return file_; });
}

void ModuleJob::start() {
    clock_.start();
    noticeWait_.start();
    emit said(QStringLiteral("Reset or power the module now..."));
}

void ModuleJob::interrupt() {
    if (done_) return;
    result_.interrupted = true;
    if (operationStarted_ && operation_ == Operation::Write)
        finish(kInterruptedWrite, QStringLiteral("Interrupted during the write: the module may hold a partly "
                                                 "written configuration; write it again"));
    else if (operationStarted_)
        finish(kInterrupted,
               QStringLiteral("Interrupted during the read: nothing was written to the module"));
    else
        finish(kInterrupted,
               QStringLiteral("Interrupted while waiting for the module: nothing was written to it"));
}

void ModuleJob::onEvents(const QList<SessionEvent>& events) {
    if (done_) return;
    const ModuleSession& session = link_.session();
    for (const SessionEvent& event : events) {
        if (std::holds_alternative<event::ResetNoticeSeen>(event)) {
            confirmed_ = false;
            // The module's window is open: answer it at once.
            if (!operationStarted_) {
                programSent_ = true;
                link_.program();
                return; // what the program request gave has been handled in that call
            }
        } else if (std::holds_alternative<event::ProgramModeConfirmed>(event)) {
            confirmed_ = true;
        } else if (std::holds_alternative<event::ActiveSent>(event) ||
                   std::holds_alternative<event::OtherModule>(event)) {
            confirmed_ = false;
        } else if (std::holds_alternative<event::ReadCompleted>(event)) {
            result_.module = session.values();
            result_.moduleRead = true;
            finish(kDone);
            return;
        } else if (const auto* failed = std::get_if<event::ReadFailed>(&event)) {
            if (!port_.isOpen())
                finish(kPortFailed, QStringLiteral("The port was lost"));
            else
                finish(kNoAnswer, QStringLiteral("No answer from the module (block %1)").arg(failed->block));
            return;
        } else if (std::holds_alternative<event::CompareCompleted>(event) && identityAwaited_) {
            // The identity's read ran to its end while its answer was awaited: the write
            // needs nothing more from it.
        } else if (const auto* compared = std::get_if<event::CompareCompleted>(&event)) {
            result_.module = compared->module;
            result_.moduleRead = true;
            result_.differences = parameterDifferences(file_, compared->module);
            finish(result_.differences.isEmpty() ? kDone : kDiffers);
            return;
        } else if (std::holds_alternative<event::WriteVerified>(event)) {
            result_.module = session.values();
            result_.moduleRead = true;
            finish(kDone);
            return;
        } else if (const auto* failed = std::get_if<event::WriteFailed>(&event)) {
            result_.differences = failed->differences;
            if (!result_.differences.isEmpty()) {
                result_.module = session.values();
                result_.moduleRead = true;
                finish(kDiffers);
            } else if (!port_.isOpen()) {
                finish(kPortFailed, QStringLiteral("The port was lost during the write"));
            } else {
                // How far the write got: frames not confirmed, or all confirmed and the
                // read-back cut off.
                finish(kNoAnswer, writeFailureLine(*failed));
            }
            return;
        } else if (const auto* bar = std::get_if<event::Progress>(&event)) {
            if (operationStarted_) emit progressed(bar->value);
        } else if (const auto* refused = std::get_if<event::ValueRefused>(&event)) {
            emit said(refusalLine(*refused));
        } else if (std::holds_alternative<event::ActiveNotSent>(event)) {
            emit said(QStringLiteral("\"Active\" could not be sent: the port is closed"));
        }
    }
    checkIdentity();
    // Program mode confirmed in this window: the operation starts.
    if (programSent_ && !operationStarted_ && confirmed_) {
        operationStarted_ = true;
        noticeWait_.stop();
        switch (operation_) {
        case Operation::Read:
            emit said(QStringLiteral("Program mode: reading the %1 blocks...").arg(kBlockCount));
            link_.read();
            break;
        case Operation::Compare:
            emit said(QStringLiteral("Program mode: reading the %1 blocks to compare...").arg(kBlockCount));
            link_.compare();
            break;
        case Operation::Write:
            if (identityFirst_) {
                // A comparing read changes nothing in the module and gives block 3 third.
                identityAwaited_ = true;
                emit said(QStringLiteral("Program mode: reading the module's identity..."));
                link_.compare();
                break;
            }
            emit said(writingBegins());
            link_.write(file_);
            break;
        }
    }
}

void ModuleJob::checkIdentity() {
    if (!identityAwaited_ || identitySaid_ || link_.session().values().text(Field::Obj).isEmpty()) return;
    identitySaid_ = true;
    emit identityRead(link_.session().values());
}

void ModuleJob::writeValues(const ParameterValues& values) {
    if (done_ || !identityAwaited_) return;
    identityAwaited_ = false;
    file_ = values;
    emit said(writingBegins());
    // The write replaces the identity's read, if still running.
    link_.write(file_);
}

void ModuleJob::skipModule(const QString& why) {
    if (done_) return;
    identityAwaited_ = false;
    result_.skipped = true;
    result_.module = link_.session().values();
    finish(kDone, why);
}

void ModuleJob::finish(int exitCode, const QString& why) {
    if (done_) return;
    done_ = true;
    noticeWait_.stop();
    result_.exitCode = exitCode;
    result_.started = operationStarted_;
    result_.why = why;
    result_.seconds = double(clock_.elapsed()) / 1000;
    leaveProgramMode();
    emit finished(result_);
}

// An installed communicator is out of service while in program mode: every job that
// may have put it there ends it, through the session, so that it stays the one account
// of the module's mode. "Program" sent counts even unconfirmed: the confirmation may be
// what got lost.
void ModuleJob::leaveProgramMode() {
    if (!programSent_) return;
    if (result_.exitCode == kInterruptedWrite) {
        result_.modeNote = QStringLiteral("The module stays in program mode: write it again, or reset it");
        return;
    }
    if (stayInProgramMode_) {
        result_.modeNote = QStringLiteral("The module stays in program mode (--stay-in-program-mode)");
        return;
    }
    if (!port_.isOpen()) {
        result_.modeNote = QStringLiteral(
            "The module may still be in program mode: reset it to return it to normal operation");
        return;
    }
    link_.active();
    if (!port_.waitUntilSent(kActiveSendMs)) {
        result_.modeNote = QStringLiteral("\"Active\" did not leave the port: the module may still be in "
                                          "program mode; reset it to return it to normal operation");
        return;
    }
    result_.normalOperation = true;
    result_.modeNote = QStringLiteral("Module returned to normal operation");
}

} // namespace zuvori
