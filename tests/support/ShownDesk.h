#pragma once

#include "model/Fields.h"
#include "serial/SerialPort.h"
#include "ui/DeskWindow.h"

#include <QString>
#include <QTemporaryDir>

class QAction;
class QLineEdit;

namespace zuvori::test {

// The desk window shown on a port of its own (its COM links in a folder of the test's,
// where the test's files go too), as the operator sees it. Every file dialog and the
// line monitor's answer `chosen`.
struct ShownDesk {
    // Exposed: on the screen. Active: also holding the keyboard, for tests that type.
    enum class Shown { Exposed, Active };
    explicit ShownDesk(Shown shown = Shown::Exposed);

    QTemporaryDir folder;
    SerialPort port{folder.path()};
    DeskWindow desk{port};
    QString chosen; // what the next file dialog answers

    TerminalWindow& terminal() { return desk.terminal(); }
    QLineEdit* field(Field f);
    QAction* action(const char* name);
    QString path(const char* name) const { return folder.filePath(name); }
    // Links COM `comNumber` to `device` and opens it with the port button; whether it
    // opened.
    bool openPortOn(const QString& device, int comNumber = 1);
    // A reset notice, Program confirmed and the reset window over, as the module's bytes
    // and the window's timer bring them: every field takes keys.
    void enterProgramMode();
};

} // namespace zuvori::test
