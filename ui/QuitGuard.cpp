/*
 * Decides what quitting does by asking the operator in turn: a running write first, then unwritten
 * changes, then a module left in program mode. A No or Cancel at any step keeps the window open.
 * The answer about a running write settles the decision by itself, and the later questions are not
 * asked.
 */
#include "ui/QuitGuard.h"

#include "protocol/ModuleSession.h"
#include "ui/ControlCatalogue.h"
#include "ui/OperatorQuestions.h"
#include "ui/TerminalWindow.h"

#include <QMessageBox>
#include <QPushButton>

namespace zuvori {

namespace {
bool yes(QWidget* parent, const QString& question, const QString& detail) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(catalogue::kApplicationTitle), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(detail);
    // No is the default, so pressing Enter never confirms a loss.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
} // namespace

bool QuitGuard::writeRunning() const {
    return terminal_.screen().writeRunning();
}

// Confirmed, and neither reset nor sent "Active" since.
bool QuitGuard::moduleInProgramMode() const {
    return terminal_.screen().programModeHeld();
}

QuitGuard::Decision QuitGuard::ask(QWidget* parent) const {
    // An interrupted write leaves the module in program mode on purpose: its
    // configuration may be partly written, and it is to be written again.
    if (writeRunning())
        return yes(parent, QStringLiteral("A write is running: stop it and quit?"),
                   QStringLiteral("The module may be left with a partly written configuration, in program "
                                  "mode: write it again before it goes back into service."))
                   ? Decision::Quit
                   : Decision::Stay;

    // The names of the changed items become the box's detail text, joined with commas; their count
    // picks the question's wording.
    const QStringList changed = terminal_.unwrittenChanges();
    if (!changed.isEmpty() &&
        !yes(parent, quitDiscardQuestion(changed.size()), changed.join(QStringLiteral(", "))))
        return Decision::Stay;

    if (!moduleInProgramMode()) return Decision::Quit;
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(catalogue::kApplicationTitle),
                    QStringLiteral("The module is still in program mode: it stays out of service until it "
                                   "is returned to normal operation or reset."),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Send Active before quitting?"));
    QPushButton* active = box.addButton(QStringLiteral("Send Active and quit"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Sending Active is the default, the choice that returns the module to service.
    box.setDefaultButton(active);
    box.exec();
    if (box.clickedButton() == active) return Decision::SendActiveThenQuit;
    if (box.clickedButton() == quit) return Decision::Quit;
    // Any other outcome, the Cancel button or closing the box, keeps the window open.
    return Decision::Stay;
}

} // namespace zuvori
