#pragma once

#include "protocol/SessionOutput.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zuvori {

// A box for the operator: the text, and under it what exactly is wrong, if said.
struct SessionBox {
    QString text;
    QString detail;
    // The box of a refused "Write par.": a write still sending frames goes on while it
    // is open and stops when the operator closes it (ModuleSession::refusalClosed()).
    bool refusal = false;
};

// What one input of the session shows: the captions of `labStat` in the order they
// were set (the last one stays), and the boxes.
struct SessionShown {
    QStringList captions;
    QList<SessionBox> boxes;
};

// The designed window's account of the session: its captions, boxes and control
// states, worked out from what the session says happened. The one place that turns the
// session's facts into the window's words; the window and the tests that stand in for
// it fold the same events through it.
class SessionScreen {
public:
    SessionShown fold(const QList<SessionEvent>& events);

    // Which controls the operator may use now.
    ControlState controls() const { return controls_; }
    // A write runs from "Write par." until its read-back is compared.
    bool writeRunning() const { return writeRunning_; }
    // Program mode confirmed and not locked again since (by a reset notice, "Active" or
    // a port that leads to another module).
    bool programModeHeld() const { return unlocked_; }

private:
    void show(const SessionEvent& event, SessionShown& shown);
    void lock(bool locked);
    void holdForWrite();
    void releaseAfterWrite();

    ControlState controls_;
    bool unlocked_ = false;
    bool writeRunning_ = false;
};

} // namespace zuvori
