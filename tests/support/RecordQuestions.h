/*
 * Answers the export's details dialog from a timer. Every 5 ms it looks at the active modal
 * widget, and the first time it finds a RecordDetailsDialog it records the three fields and types
 * the answers. A separate zero-delay call then presses Ok or rejects the dialog. The "answered"
 * property set on the dialog stops later ticks from answering the same dialog twice, while a new
 * dialog is answered afresh.
 */
#pragma once

#include "support/WindowDriver.h"
#include "ui/RecordDetailsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace zuvori::test {

// Answers the export's questions: notes what the fields held when it opened, types the
// answers given over them, and presses Export... (or Cancel).
class RecordQuestions : public QObject {
public:
    explicit RecordQuestions(QStringList answers, bool accept = true)
        : answers_(std::move(answers)), accept_(accept) {
        connect(&poller_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<RecordDetailsDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("answered").toBool()) return;
            dialog->setProperty("answered", true);
            auto* site = dialog->findChild<QLineEdit*>("recordSite");
            auto* installer = dialog->findChild<QLineEdit*>("recordInstaller");
            auto* notes = dialog->findChild<QPlainTextEdit*>("recordNotes");
            found << site->text() << installer->text() << notes->toPlainText();
            // An empty list leaves the fields as they were. A short list types empty text for the
            // missing answers, since value() gives an empty string past the end.
            if (!answers_.isEmpty()) {
                typeOver(site, answers_.value(0));
                typeOver(installer, answers_.value(1));
                notes->setFocus();
                notes->selectAll();
                QTest::keyClick(notes, Qt::Key_Delete);
                for (const QString& line : answers_.value(2).split(QLatin1Char('\n'))) {
                    // Return goes in only once the box holds text, so "a\nb" is typed as a,
                    // Return, b.
                    if (!notes->toPlainText().isEmpty()) QTest::keyClick(notes, Qt::Key_Return);
                    QTest::keyClicks(notes, line);
                }
            }
            QPointer<RecordDetailsDialog> guarded(dialog);
            // Deferred so the press happens after this handler returns, and guarded because the
            // dialog may be gone by then.
            QTimer::singleShot(0, this, [this, guarded] {
                if (!guarded) return;
                if (accept_)
                    click(guarded->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
                else
                    guarded->reject();
            });
        });
        poller_.start(5);
    }
    QStringList found; // site, installer and notes as the dialog opened

private:
    QStringList answers_;
    bool accept_;
    QTimer poller_;
};

} // namespace zuvori::test
