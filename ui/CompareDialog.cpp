/*
 * Builds a read-only comparison dialog: a summary line, a three-column table of parameter name,
 * window value and the other side's value, and the buttons. The Other argument picks the wording,
 * the last column's header and whether "Use module's values" is shown at all. That button starts
 * enabled only when something differs; setUseAllowed can later narrow it further. Clicking it
 * records the choice in useModule_ and accepts, while Close rejects, so a caller reads useModule()
 * after the dialog returns.
 */
#include "ui/CompareDialog.h"

#include "ui/ControlCatalogue.h"
#include "ui/ScreenFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zuvori {

CompareDialog::CompareDialog(const QList<ParameterDifference>& differences, QWidget* parent, Other other)
    : QDialog(parent) {
    const bool module = other == Other::Module;
    const QString what = module ? QStringLiteral("module") : QStringLiteral("file");
    setObjectName(QStringLiteral("compareDialog"));
    new ScreenFit(this); // opens no larger than the screen, and on it
    setWindowTitle(QString::fromLatin1(catalogue::kApplicationTitle));
    auto* layout = new QVBoxLayout(this);

    // The count picks the summary's wording: 0 gives "The window shows what the file holds.", 1
    // gives the singular sentence, and 3 gives "3 parameters differ between the window and the
    // file."
    const qsizetype n = differences.size();
    auto* summary = new QLabel(
        n == 0   ? QStringLiteral("The window shows what the %1 holds.").arg(what)
        : n == 1 ? QStringLiteral("1 parameter differs between the window and the %1.").arg(what)
                 : QStringLiteral("%1 parameters differ between the window and the %2.").arg(n).arg(what),
        this);
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);

    auto* table = new QTableWidget(int(n), 3, this);
    table->setObjectName(QStringLiteral("differences"));
    table->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Window"),
                                      module ? QStringLiteral("Module") : QStringLiteral("File")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < n; ++row) {
        const ParameterDifference& d = differences.at(row);
        table->setItem(row, 0, new QTableWidgetItem(d.name));
        table->setItem(row, 1, new QTableWidgetItem(d.first));
        table->setItem(row, 2, new QTableWidgetItem(d.second));
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // With no differences the empty table is hidden and the summary stands alone.
    table->setVisible(n > 0);
    layout->addWidget(table);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* use = new QPushButton(QStringLiteral("Use module's values"), this);
    use->setObjectName(QStringLiteral("useModule"));
    use_ = use;
    // Kept so that setUseAllowed can never enable the button when there is nothing to take.
    differs_ = n > 0;
    use->setEnabled(differs_);
    use->setVisible(module);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    buttons->addWidget(use);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(use, &QPushButton::clicked, this, [this] {
        // A click that arrives while the button is disabled changes nothing and leaves the dialog
        // open.
        if (!use_->isEnabled()) return;
        useModule_ = true;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

void CompareDialog::setUseAllowed(bool allowed) {
    // Both must hold: with no differences the button stays disabled whatever `allowed` is, and
    // with differences it follows `allowed`.
    use_->setEnabled(differs_ && allowed);
}

} // namespace zuvori
