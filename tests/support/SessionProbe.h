#pragma once

#include "protocol/ModuleSession.h"
#include "ui/SessionScreen.h"

#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

namespace zuvori::test {

enum class Button { Clear, Read, Write, Program, Active };

// The sixteen boxes a reset notice locks and the module's confirmation unlocks.
inline const QList<Field> kLockedOutsideProgramMode = {
    Field::Obj,         Field::RF,       Field::Sys,      Field::Test,      Field::Rele,    Field::OPsense,
    Field::CLsense,     Field::ALsense,  Field::RSsense,  Field::ACTRsense, Field::ACsense, Field::GSMnum,
    Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4, Field::RingTime,
};

// What a session's events leave on a window, folded the way the window folds them,
// from the design defaults. A test reads it instead of the event list where the end
// state is what counts; the lists of frames, captions and boxes keep their order.
struct Screen {
    Screen();

    std::map<Field, QString> texts;
    std::map<Field, bool> fieldEnabled;
    std::map<Button, bool> buttonEnabled;
    std::array<bool, 8> check8{};
    std::array<bool, 8> check9{};
    bool check10 = false;
    bool check10Shaded = false;
    std::array<bool, 2> options{true, false};
    QString status;
    QStringList statusHistory;
    int progress = 0;
    QList<int> progressHistory;
    std::map<Field, bool> labelAlarm;
    std::map<SessionTimer, bool> timerEnabled;
    std::map<SessionTimer, int> timerRestarts;
    QList<QByteArray> sent;
    int operatorCleared = 0;
    QList<IgnoredInput> ignored;
    QStringList messages;
    QStringList details;
    QList<SessionEvent> events;
    // The window's account of the events: captions, boxes, controls.
    SessionScreen screen;

    QByteArray sentBytes() const;
    // The parameter controls as a write reads them.
    ParameterValues values() const;
    void apply(const SessionOutput& output);
};

// One session with the line open, driven as the port, the timers and the operator
// would drive it; every output is folded into `view`. The operator closes every box at
// once, unless a test holds refusal boxes open.
struct SessionProbe {
    SessionProbe();

    ModuleSession session;
    Screen view;

    bool timer(SessionTimer t) const { return view.timerEnabled.count(t) && view.timerEnabled.at(t); }
    bool button(Button b) const { return view.buttonEnabled.at(b); }

    void receive(const QByteArray& bytes);
    // The timer's tick; the write pacing tick carries what the controls show.
    void tick(SessionTimer which);
    // The timer's tick as a caller that brings no values reports it.
    void fire(SessionTimer which);
    void write();
    void read();
    void clear();
    void compare();
    void program();
    void active();
    void portLost();
    void lineOpened();
    void lineInterrupted();
    // Closes the refusal boxes held open.
    void closeRefusals();

    // Called with every output as it is folded in, before the refusal boxes close: a
    // test that keeps the time sees each timer request and frame in order.
    std::function<void(const SessionOutput&)> onOutput;

    bool holdRefusalsOpen = false;
    int refusalsOpen = 0;

    // A reset notice, the confirmation, and the reset window closing; what that sent
    // and showed is forgotten.
    void enterProgramMode();
    // Answers the running read as a module holding the design defaults, block by block, until
    // block `step` is the one asked for.
    void answerUpTo(int step);
    // "Write par." and the 21 ticks that send the frames.
    void writeFrames();
    // The payload of the write frame for block `index` sent last, or nothing.
    QByteArray payloadSent(int index) const;

private:
    void drive(const std::function<void(ModuleSession&)>& input);
};

} // namespace zuvori::test
