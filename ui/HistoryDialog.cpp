/*
 * Lists history records from a HistoryStore opened on the given location, narrowed by filter
 * widgets, and lets the operator open one record's configuration. Every filter change calls
 * refresh. Refresh builds a HistoryFilter, reloads up to kShownRecords records into shown_,
 * refills the table and disables Open. shown_ stays parallel to the table rows, so the current row
 * indexes it directly. openFromHistory runs the dialog and turns the chosen record's configuration
 * into parameter values. It then keeps the window's secret fields, applies the parameter rules and
 * shows the values.
 */
#include "ui/HistoryDialog.h"

#include "history/HistoryPeriod.h"
#include "history/HistoryStore.h"
#include "history/RecordedConfiguration.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterRules.h"
#include "ui/TerminalWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zuvori {

namespace {
// Enough for any desk's screen; a filter narrows it.
constexpr int kShownRecords = 1000;

// A day that bounds the list once its box is ticked; today until the operator types another.
QDateEdit* boundEdit(QWidget* parent, const char* name) {
    // Starts disabled; only the matching check box enables it, and boundOf reads the enabled state
    // as the box being ticked.
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
}

QCheckBox* boundSwitch(QWidget* parent, const char* name, const QString& text, QDateEdit* edit) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // The edit's enabled state is the only record of whether this bound applies.
    QObject::connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    return box;
}

std::optional<QDate> boundOf(const QDateEdit* edit) {
    if (!edit->isEnabled()) return std::nullopt;
    return edit->date();
}
} // namespace

HistoryDialog::HistoryDialog(const QString& location, QWidget* parent)
    : QDialog(parent), store_(std::make_unique<HistoryStore>(location)) {
    setWindowTitle(QStringLiteral("History"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QFormLayout;
    object_ = new QLineEdit(this);
    object_->setObjectName(QStringLiteral("historyObject"));
    site_ = new QLineEdit(this);
    site_->setObjectName(QStringLiteral("historySite"));
    verdict_ = new QComboBox(this);
    verdict_->setObjectName(QStringLiteral("historyVerdict"));
    // The "any" entry carries an empty string as its data, which refresh passes on as the verdict
    // filter.
    verdict_->addItem(QStringLiteral("any"), QString());
    for (const QString& verdict : store_->verdicts())
        verdict_->addItem(verdict, verdict);
    since_ = boundEdit(this, "historySince");
    until_ = boundEdit(this, "historyUntil");
    filters->addRow(QStringLiteral("&Object:"), object_);
    filters->addRow(QStringLiteral("&Site:"), site_);
    filters->addRow(QStringLiteral("&Verdict:"), verdict_);
    auto* sinceOn = boundSwitch(this, "historySinceOn", QStringLiteral("&From:"), since_);
    auto* untilOn = boundSwitch(this, "historyUntilOn", QStringLiteral("&To:"), until_);
    filters->addRow(sinceOn, since_);
    filters->addRow(untilOn, until_);
    layout->addLayout(filters);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("historyRecords"));
    table_->setColumnCount(8);
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Surface"), QStringLiteral("Job"), QStringLiteral("Object"),
         QStringLiteral("Site"), QStringLiteral("Verdict"), QStringLiteral("Port"), QStringLiteral("User")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    layout->addWidget(table_);
    if (!store_->openNote().isEmpty()) {
        auto* note = new QLabel(store_->openNote(), this);
        note->setObjectName(QStringLiteral("historyNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    open_ = buttons->addButton(QStringLiteral("&Open configuration"), QDialogButtonBox::AcceptRole);
    open_->setObjectName(QStringLiteral("historyOpen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(open_, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow();
        // currentRow is -1 with no current row; the check also keeps the index inside shown_.
        if (row < 0 || row >= shown_.size()) return;
        chosen_ = shown_.at(row);
        accept();
    });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = table_->currentRow();
        // Open is offered only for a record that holds a configuration.
        open_->setEnabled(row >= 0 && row < shown_.size() && !shown_.at(row).configuration.isEmpty());
    });
    connect(object_, &QLineEdit::textChanged, this, &HistoryDialog::refresh);
    connect(site_, &QLineEdit::textChanged, this, &HistoryDialog::refresh);
    connect(verdict_, &QComboBox::currentIndexChanged, this, &HistoryDialog::refresh);
    connect(since_, &QDateEdit::dateChanged, this, &HistoryDialog::refresh);
    connect(sinceOn, &QCheckBox::toggled, this, &HistoryDialog::refresh);
    connect(untilOn, &QCheckBox::toggled, this, &HistoryDialog::refresh);
    connect(until_, &QDateEdit::dateChanged, this, &HistoryDialog::refresh);
    // refresh uses open_, so it can run only once the buttons exist; it fills the table before the
    // dialog is shown.
    refresh();
    resize(820, 480);
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::refresh() {
    HistoryFilter filter;
    filter.object = object_->text().trimmed();
    filter.site = site_->text().trimmed();
    filter.verdict = verdict_->currentData().toString();
    // periodStartOf and periodEndOf turn each ticked day into the bound the filter takes; an
    // unticked box leaves that side open.
    if (const auto day = boundOf(since_)) filter.since = periodStartOf(*day);
    if (const auto day = boundOf(until_)) filter.until = periodEndOf(*day);
    filter.limit = kShownRecords;
    shown_ = store_->records(filter);
    // clearContents drops the old items, and setRowCount then makes the row count match shown_.
    table_->clearContents();
    table_->setRowCount(int(shown_.size()));
    for (int row = 0; row < shown_.size(); ++row) {
        const HistoryRecord& r = shown_.at(row);
        // Times are shown in local time to the second; the cell order follows the eight header
        // labels.
        const QStringList cells{r.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                r.surface,
                                r.job,
                                r.object,
                                r.site,
                                r.verdict,
                                r.port,
                                r.user};
        for (int column = 0; column < cells.size(); ++column)
            table_->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    table_->resizeColumnsToContents();
    // After each reload, Open stays off until the operator selects a row in the new list.
    open_->setEnabled(false);
}

QString openFromHistory(QWidget* parent, TerminalWindow& terminal, const QString& location) {
    HistoryDialog dialog(location, parent);
    // Closing, or accepting without a chosen record, gives an empty string: nothing was opened.
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return {};
    const HistoryRecord record = *dialog.chosen();
    auto values = valuesOfRecordedConfiguration(record.configuration);
    // A configuration the window cannot read leaves the window untouched and reports the record's
    // id.
    if (!values) return QStringLiteral("Record %1 holds no configuration the window can show").arg(record.id);
    // The history keeps no password: the field keeps what it held.
    const ParameterValues shown = terminal.shownValues();
    // Copies the window's current text into every secret field of the loaded values before they
    // are shown.
    for (const Parameter& p : parameters())
        if (p.secret) values->text(p.field) = shown.text(p.field);
    QString said =
        QStringLiteral("Opened the %1 of object %2 on %3 from the history; the GPRS password field "
                       "is left as it was: the history keeps no password")
            .arg(record.job, record.object,
                 record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // It means what a write of it sends, as an opened file does.
    for (const QString& rule : applyParameterRules(*values))
        said += QStringLiteral("; ") + rule;
    // Shown only after the rules have been applied, so the window holds what a write of it would
    // send.
    terminal.showValues(*values);
    return said;
}

} // namespace zuvori
