/*
 * Shows a three-row form prefilled from the user's INI settings under the record/ keys. Only the
 * OK path, through the accept() override, writes the answers back, so Cancel leaves the stored
 * values as they were. details() reads the widgets directly, so a caller can take the answers
 * after exec() returns.
 */
#include "ui/RecordDetailsDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

namespace zuvori {

namespace {
const QString kSite = QStringLiteral("record/site");
const QString kInstaller = QStringLiteral("record/installer");
const QString kNotes = QStringLiteral("record/notes");

// The user's settings file of the program, in the XDG configuration folder.
QSettings userSettings() {
    // Organisation and application are both the application name, so QSettings keeps one INI file
    // named after the program in a folder of the same name.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                     QCoreApplication::applicationName());
}
} // namespace

RecordDetailsDialog::RecordDetailsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("recordDetails"));
    setWindowTitle(QStringLiteral("Export record"));
    // A key not yet stored gives an empty QVariant, whose toString() is empty, so the first export
    // opens with blank fields.
    const QSettings settings = userSettings();
    site_ = new QLineEdit(settings.value(kSite).toString(), this);
    site_->setObjectName(QStringLiteral("recordSite"));
    installer_ = new QLineEdit(settings.value(kInstaller).toString(), this);
    installer_->setObjectName(QStringLiteral("recordInstaller"));
    notes_ = new QPlainTextEdit(settings.value(kNotes).toString(), this);
    notes_->setObjectName(QStringLiteral("recordNotes"));
    // With this, Tab moves on to the buttons instead of typing a tab character into the notes.
    notes_->setTabChangesFocus(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Export..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Site or customer:"), site_);
    form->addRow(QStringLiteral("&Installer:"), installer_);
    form->addRow(QStringLiteral("&Notes:"), notes_);
    form->addRow(buttons);
}

RecordDetails RecordDetailsDialog::details() const {
    // Site and installer lose surrounding blanks; the notes are kept exactly as typed, blank lines
    // included.
    return {site_->text().trimmed(), installer_->text().trimmed(), notes_->toPlainText()};
}

// Values are stored before QDialog::accept() closes the dialog, so details() and the settings
// agree once exec() returns Accepted.
void RecordDetailsDialog::accept() {
    QSettings settings = userSettings();
    const RecordDetails answered = details();
    settings.setValue(kSite, answered.site);
    settings.setValue(kInstaller, answered.installer);
    settings.setValue(kNotes, answered.notes);
    QDialog::accept();
}

} // namespace zuvori
