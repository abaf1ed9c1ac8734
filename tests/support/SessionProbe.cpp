/*
 * Drives a ModuleSession with no port or timers. Each input goes through drive(), which takes the
 * session's output and folds it into Screen the way the window does. Frames, captions, boxes and
 * events keep their order, while texts, check boxes and options end in their final state. Refusal
 * boxes are closed at once by sending refusalClosed back through drive, unless a test holds them
 * open for closeRefusals. write() and the pacing tick both hand over the values Screen shows at
 * that moment.
 */
#include "support/SessionProbe.h"

#include "model/ParameterCatalogue.h"
#include "protocol/EditedAfterSending.h"

#include <variant>

namespace zuvori::test {

Screen::Screen() {
    for (const Parameter& p : parameters())
        texts[p.field] = QString::fromLatin1(p.defaultText);
    // The mask boxes start with these bits ticked, which values() turns into flags8 0x02 and
    // flags9 0xC0.
    check8[1] = true;
    check9[6] = true;
    check9[7] = true;
}

QByteArray Screen::sentBytes() const {
    QByteArray all;
    for (const auto& frame : sent)
        all += frame;
    return all;
}

ParameterValues Screen::values() const {
    ParameterValues values;
    for (const auto& [field, text] : texts)
        values.text(field) = text;
    for (int bit = 0; bit < 8; ++bit) {
        if (check9[bit]) values.flags9 |= quint8(1 << bit);
        if (check8[bit]) values.flags8 |= quint8(1 << bit);
    }
    // A fresh screen has options {true, false} and so gives ringMode 1; apply only ever sets one
    // of the two.
    if (options[0]) values.ringMode = 1;
    if (options[1]) values.ringMode = 0;
    values.outputReverse = check10;
    return values;
}

void Screen::apply(const SessionOutput& output) {
    sent << output.frames;
    ignored << output.ignored;
    for (const TimerRequest& request : output.timers) {
        // Any action but Stop leaves the timer enabled, and each Restart is counted.
        timerEnabled[request.timer] = request.action != TimerAction::Stop;
        if (request.action == TimerAction::Restart) ++timerRestarts[request.timer];
    }
    const SessionShown shown = screen.fold(output.events);
    statusHistory << shown.captions;
    // A fold without captions keeps the previous status.
    if (!shown.captions.isEmpty()) status = shown.captions.last();
    for (const SessionBox& box : shown.boxes) {
        messages << box.text;
        details << box.detail;
    }
    const ControlState controls = screen.controls();
    // Only fields locked outside program mode follow the controls' field state; the other fields
    // get no entry here.
    for (const Parameter& p : parameters())
        if (p.lockedOutsideProgramMode) fieldEnabled[p.field] = controls.fields;
    buttonEnabled = {{Button::Clear, controls.clear},
                     {Button::Read, controls.read},
                     {Button::Write, controls.write},
                     {Button::Program, controls.program},
                     {Button::Active, controls.active}};
    for (const SessionEvent& event : output.events) {
        events << event;
        if (const auto* e = std::get_if<event::Progress>(&event)) {
            progress = e->value;
            progressHistory << e->value;
        } else if (const auto* e = std::get_if<event::BlockRead>(&event)) {
            // A read-back block for which editedAfterSending reports true leaves the screen as it
            // is, keeping what the controls show now.
            if (e->readBack && editedAfterSending(e->block, values(), e->values)) continue;
            const Block& blk = block(e->block);
            switch (blk.holder) {
            case Holder::Fields:
                for (Field field : fieldsOfBlock(e->block))
                    texts[field] = e->values.text(field);
                break;
            case Holder::Masks:
                for (int bit = 0; bit < 8; ++bit) {
                    check9[bit] = e->values.flags9 & (1 << bit);
                    check8[bit] = e->values.flags8 & (1 << bit);
                }
                break;
            case Holder::RingMode:
                // A ring mode other than 0 or 1 leaves the options as they were.
                if (e->values.ringMode == 1) options = {true, false};
                if (e->values.ringMode == 0) options = {false, true};
                break;
            case Holder::OutputReverse:
                // A read value clears the shading that OutputReverseUnread puts on this box.
                check10Shaded = false;
                check10 = e->values.outputReverse;
                break;
            }
        } else if (std::holds_alternative<event::OutputReverseUnread>(event)) {
            check10 = false;
            check10Shaded = true;
        } else if (const auto* e = std::get_if<event::FieldText>(&event)) {
            texts[e->field] = e->text;
        } else if (const auto* e = std::get_if<event::FieldRejected>(&event)) {
            labelAlarm[e->field] = e->rejected;
        } else if (std::holds_alternative<event::OperatorChoiceCleared>(event)) {
            ++operatorCleared;
        }
    }
}

void SessionProbe::drive(const std::function<void(ModuleSession&)>& input) {
    input(session);
    const SessionOutput output = session.takeOutput();
    view.apply(output);
    // onOutput sees this output before any refusal box closes. Each closing box's own output
    // reaches it afterwards through the nested drive.
    if (onOutput) onOutput(output);
    for (const SessionEvent& event : output.events) {
        // Each refused value has its box, which the operator closes.
        if (!std::holds_alternative<event::ValueRefused>(event)) continue;
        // Held boxes are only counted here; closeRefusals later sends one refusalClosed per count.
        if (holdRefusalsOpen)
            ++refusalsOpen;
        else
            drive([](ModuleSession& s) { s.refusalClosed(); });
    }
}

void SessionProbe::closeRefusals() {
    for (; refusalsOpen > 0; --refusalsOpen)
        drive([](ModuleSession& s) { s.refusalClosed(); });
}

SessionProbe::SessionProbe() {
    // Every probe starts with the line open, and that output is already folded into view.
    drive([](ModuleSession& s) { s.lineOpened(); });
}

void SessionProbe::receive(const QByteArray& bytes) {
    drive([&](ModuleSession& s) { s.receive(bytes); });
}

void SessionProbe::tick(SessionTimer which) {
    // The shown values are taken at the moment of the tick, so anything folded in before it
    // decides what this frame carries.
    if (which == SessionTimer::WritePace)
        drive([shown = view.values()](ModuleSession& s) { s.writeTick(shown); });
    else
        drive([which](ModuleSession& s) { s.timerFired(which); });
}

void SessionProbe::fire(SessionTimer which) {
    // Unlike tick, a WritePace given here reaches timerFired with no values.
    drive([which](ModuleSession& s) { s.timerFired(which); });
}

void SessionProbe::write() {
    drive([shown = view.values()](ModuleSession& s) { s.write(shown); });
}

void SessionProbe::read() {
    drive([](ModuleSession& s) { s.read(); });
}

void SessionProbe::clear() {
    drive([](ModuleSession& s) { s.clear(); });
}

void SessionProbe::compare() {
    drive([](ModuleSession& s) { s.compare(); });
}

void SessionProbe::program() {
    drive([](ModuleSession& s) { s.program(); });
}

void SessionProbe::active() {
    drive([](ModuleSession& s) { s.active(); });
}

void SessionProbe::portLost() {
    drive([](ModuleSession& s) { s.portLost(); });
}

void SessionProbe::lineOpened() {
    drive([](ModuleSession& s) { s.lineOpened(); });
}

void SessionProbe::lineInterrupted() {
    drive([](ModuleSession& s) { s.lineInterrupted(); });
}

void SessionProbe::enterProgramMode() {
    receive(QByteArray(1, char(0xA4)));
    receive(QByteArray(1, char(0xC2)));
    tick(SessionTimer::ResetWindow);
    // Only the records are cleared; texts, enabled states and timer flags keep what entering
    // program mode left.
    view.sent.clear();
    view.statusHistory.clear();
    view.progressHistory.clear();
    view.events.clear();
}

void SessionProbe::answerUpTo(int step) {
    // A fresh Screen gives the design defaults without touching view.
    const ParameterValues held = Screen().values(); // a module holding the design defaults
    // The loop answers only while readStep lies in 1..step-1; at 0, or once it reaches step,
    // nothing is sent.
    while (session.readStep() >= 1 && session.readStep() < step)
        receive("R" + held.encode(session.readStep()) + "#\r");
}

void SessionProbe::writeFrames() {
    write();
    // One pacing tick per block, each carrying the values shown at that moment.
    for (int i = 0; i < kBlockCount; ++i)
        tick(SessionTimer::WritePace);
}

QByteArray SessionProbe::payloadSent(int index) const {
    // The search runs from the newest frame, so a block sent twice gives its later payload.
    for (qsizetype i = view.sent.size() - 1; i >= 0; --i) {
        const QByteArray& frame = view.sent.at(i);
        // Index 5 matches a frame starting 0xE2, '5'; the payload keeps any count byte.
        if (frame.size() >= 2 && frame.at(0) == char(0xE2) && frame.at(1) == char(0x30 + index))
            return frame.mid(2);
    }
    return {};
}

} // namespace zuvori::test
