#pragma once

class QWidget;

namespace zuvori {

class TerminalWindow;

// Asks before quitting would lose work or leave a module out of service: a write
// running, unwritten edits, a module still in program mode (an installed communicator
// stays out of service until someone resets it).
class QuitGuard {
public:
    enum class Decision {
        Stay,
        Quit,
        SendActiveThenQuit, // "Active" first, then quit once it has gone
    };

    explicit QuitGuard(const TerminalWindow& terminal) : terminal_(terminal) {}

    // Asks what needs asking, in boxes over `parent`.
    Decision ask(QWidget* parent) const;

private:
    bool writeRunning() const;
    bool moduleInProgramMode() const;

    const TerminalWindow& terminal_;
};

} // namespace zuvori
