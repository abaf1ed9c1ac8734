/*
 * Shows a one-label dialog with Cancel while a PortSearch listens on the candidates drawn from
 * linkFolder. The search's found signal stores the port and what it received, then accepts. Its
 * timedOut signal marks the timeout and rejects. Any rejection, from Cancel or the timeout, calls
 * the search's cancel.
 */
#include "ui/FindPortDialog.h"

#include "ui/ControlCatalogue.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuvori {

FindPortDialog::FindPortDialog(const QString& linkFolder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("findPortDialog"));
    setWindowTitle(QStringLiteral("Find the module's port"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("findPortText"));
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    search_ = new PortSearch(PortSearch::candidates(linkFolder), this);
    connect(search_, &PortSearch::found, this, [this](const PortCandidate& port, const QByteArray& received) {
        port_ = port;
        received_ = received;
        accept();
    });
    connect(search_, &PortSearch::timedOut, this, [this] {
        timedOut_ = true;
        reject();
    });
    // Cancel stops at once: every port is closed before the box goes.
    connect(this, &QDialog::rejected, search_, &PortSearch::cancel);
    // The label is filled only after start, so that it can give the count the search reports as
    // listening.
    search_->start(kListenMs);
    text_->setText(QStringLiteral("Reset the module now: listening on %1 ports for its reset notice.")
                       .arg(search_->listening()));
}

} // namespace zuvori
