/*
 * Enables or disables registered actions and widgets according to the session's phase. follow()
 * sets busy_ and re-applies every held command; hold() registers a command and applies it at once.
 */
#include "ui/OperationGate.h"

#include "protocol/ModuleSession.h"

#include <QAction>
#include <QWidget>

namespace zuvori {

OperationGate::OperationGate(QObject* parent) : QObject(parent) {}

bool OperationGate::operationRunning(const ModuleSession& session) {
    // Reading, Writing and AwaitingLastAck count as running; every other phase falls through to
    // false.
    switch (session.phase()) {
    case ModuleSession::Phase::Reading:
    case ModuleSession::Phase::Writing:
    case ModuleSession::Phase::AwaitingLastAck:
        return true;
    case ModuleSession::Phase::Idle:
    case ModuleSession::Phase::ResetWindow:
    case ModuleSession::Phase::Program:
    case ModuleSession::Phase::Active:
        break;
    }
    return false;
}

void OperationGate::follow(const ModuleSession& session) {
    const bool running = operationRunning(session);
    const bool changed = running != busy_;
    busy_ = running;
    // Every command is re-evaluated even when busy_ is unchanged, since its `allowed` may answer
    // differently now; the signal fires only on a change.
    for (const Held& held : held_)
        update(held);
    if (changed) emit busyChanged(busy_);
}

void OperationGate::hold(QAction* command, std::function<bool()> allowed) {
    held_.append({command, std::move(allowed)});
    update(held_.last());
}

void OperationGate::hold(QWidget* command, std::function<bool()> allowed) {
    held_.append({command, std::move(allowed)});
    update(held_.last());
}

void OperationGate::update(const Held& held) const {
    // A command destroyed after it was held leaves a null QPointer and is skipped.
    if (!held.command) return;
    const bool enabled = !busy_ && (!held.allowed || held.allowed());
    if (auto* action = qobject_cast<QAction*>(held.command.data()))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(held.command.data()))
        widget->setEnabled(enabled);
}

} // namespace zuvori
