#pragma once

#include "model/Fields.h"

#include <QByteArray>
#include <QString>

namespace zuvori {

enum class Button { Clear, Read, Write, Program, Active };
enum class CheckArray { Check8, Check9 };
// Timer1 paces read requests, Timer2 closes the reset window, Timer3 paces write frames.
// ReplyTimeout and AckTimeout fire once, when a reply or the write's last
// acknowledgement has not come in time.
enum class ModuleTimer { Timer1, Timer2, Timer3, ReplyTimeout, AckTimeout };

// What the protocol asks of the window. The window implements it on its real controls;
// tests implement it with a recording fake. Nothing here blocks except showMessage.
class TerminalView {
public:
    virtual ~TerminalView() = default;

    virtual QString text(Field field) const = 0;
    virtual void setText(Field field, const QString& text) = 0;

    virtual bool isChecked(CheckArray array, int element) const = 0;
    virtual void setChecked(CheckArray array, int element, bool checked) = 0;
    virtual bool isOutputReverseChecked() const = 0;
    virtual void setOutputReverseChecked(bool checked) = 0;
    // Check10's background: shaded marks a value that could not be read.
    virtual void setOutputReverseShaded(bool shaded) = 0;
    virtual bool isRingOptionSelected(int element) const = 0;
    virtual void selectRingOption(int element) = 0;

    virtual void setStatus(const QString& caption) = 0;
    virtual void setFieldEnabled(Field field, bool enabled) = 0;
    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    virtual void setProgress(int value) = 0;
    virtual void setLabelAlarm(Field field, bool alarm) = 0;

    // A timer already running keeps its phase when enabled again.
    virtual void setTimerEnabled(ModuleTimer timer, bool enabled) = 0;
    // Starts the timer's interval afresh, running or not.
    virtual void restartTimer(ModuleTimer timer) = 0;

    // Hands a frame to the port; false when the port is closed and nothing was sent.
    virtual bool send(const QByteArray& frame) = 0;

    // Blanks the text of the operator list; the GPRS fields it filled stay.
    virtual void clearOperatorChoice() = 0;

    // A modal box with an OK button; returns when the operator has closed it. The
    // detail, when there is one, says what exactly is wrong under the main text.
    virtual void showMessage(const QString& text, const QString& detail = QString()) = 0;
};

} // namespace zuvori
