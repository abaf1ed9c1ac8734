/*
 * Lets the operator pick the desk's history file or a PostgreSQL address, and refuses a server
 * choice whose address historyDatabaseRefusal rejects or that is blank. The address box is enabled
 * only while the server button is checked, and editing it hides the last refusal.
 * chooseHistoryDatabase fills the dialog from the stored setting and stores the result only when
 * the dialog is accepted.
 */
#include "ui/HistoryDatabaseDialog.h"

#include "history/HistoryLocation.h"
#include "ui/HistoryDatabaseSetting.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

namespace zuvori {

HistoryDatabaseDialog::HistoryDatabaseDialog(const QString& current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("historyDatabaseDialog"));
    setWindowTitle(QStringLiteral("History database"));
    auto* layout = new QVBoxLayout(this);
    desk_ = new QRadioButton(QStringLiteral("On this &desk: %1").arg(defaultHistoryPath()), this);
    desk_->setObjectName(QStringLiteral("historyOnDesk"));
    server_ = new QRadioButton(QStringLiteral("On a team's PostgreSQL &server:"), this);
    server_->setObjectName(QStringLiteral("historyOnServer"));
    address_ = new QLineEdit(current, this);
    address_->setObjectName(QStringLiteral("historyAddress"));
    address_->setPlaceholderText(QStringLiteral("postgresql://user@host:5432/database"));
    auto* note =
        new QLabel(QStringLiteral("The password comes from the PostgreSQL password file (~/.pgpass or "
                                  "PGPASSFILE) or a service file (PGSERVICEFILE), never from the address."),
                   this);
    note->setWordWrap(true);
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("historyAddressRefused"));
    refusal_->setWordWrap(true);
    refusal_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(desk_);
    layout->addWidget(server_);
    layout->addWidget(address_);
    layout->addWidget(note);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);
    (current.isEmpty() ? desk_ : server_)->setChecked(true);
    address_->setEnabled(!current.isEmpty());
    connect(server_, &QRadioButton::toggled, address_, &QLineEdit::setEnabled);
    connect(address_, &QLineEdit::textEdited, refusal_, &QLabel::hide);
    connect(buttons, &QDialogButtonBox::accepted, this, &HistoryDatabaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString HistoryDatabaseDialog::location() const {
    // Reads the address only while the server button is checked, so text left in the disabled box
    // never counts.
    return server_->isChecked() ? address_->text().trimmed() : QString();
}

void HistoryDatabaseDialog::accept() {
    // An empty location passes historyDatabaseRefusal, so a blank server address needs the
    // separate check below; with the desk checked, the location is empty and accepted.
    QString refusal = historyDatabaseRefusal(location());
    if (server_->isChecked() && location().isEmpty())
        refusal = QStringLiteral("Name the server: postgresql://[user@]host[:port]/database");
    if (!refusal.isEmpty()) {
        refusal_->setText(refusal);
        refusal_->show();
        // Returning without QDialog::accept keeps the dialog open, with the focus on the address
        // for mending.
        address_->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> chooseHistoryDatabase(QWidget* parent) {
    HistoryDatabaseDialog dialog(historyDatabaseSetting(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    setHistoryDatabaseSetting(dialog.location());
    return dialog.location();
}

} // namespace zuvori
