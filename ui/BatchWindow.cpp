/*
 * A separate window that runs one batch of module provisioning. load reads the template and the
 * sites sheet into rows, row states and a log beside the sheet. start builds a BatchRunner on the
 * already open port and the terminal's link, and its callbacks write each row's progress into the
 * table. Stop asks the runner to interrupt; when it finishes, the terminal's link is given back
 * the window's shown values. Skip and Retry set the selected row aside or put it back, and
 * showButtons matches every button to the runner and the selected row.
 */
#include "ui/BatchWindow.h"

#include "batch/BatchSheet.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"
#include "ui/TerminalWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zuvori {

namespace {
// The order matches the header labels, and ColumnCount sizes the table and its loops.
enum Column { RowColumn, SiteColumn, ObjectColumn, StateColumn, ColumnCount };

// How long a port waits for the next module's reset notice before it waits again.
constexpr int kNoticeWaitSeconds = 60;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}
} // namespace

BatchWindow::BatchWindow(SerialPort& port, TerminalWindow& terminal, QWidget* parent)
    : QWidget(parent, Qt::Window), port_(port), terminal_(terminal) {
    setObjectName(QStringLiteral("batchWindow"));
    setWindowTitle(QStringLiteral("Provision a batch"));

    templatePath_ = new QLineEdit(this);
    templatePath_->setObjectName(QStringLiteral("batchTemplate"));
    sheetPath_ = new QLineEdit(this);
    sheetPath_->setObjectName(QStringLiteral("batchSheet"));
    auto* chooseTemplate = button(QStringLiteral("Choose..."), "batchChooseTemplate", this);
    auto* chooseSheet = button(QStringLiteral("Choose..."), "batchChooseSheet", this);
    connect(chooseTemplate, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Template"), templatePath_->text(),
                                         QStringLiteral("Module configurations (*.r5k9);;All files (*)"));
        if (!path.isEmpty()) templatePath_->setText(path);
    });
    connect(chooseSheet, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Sites sheet"), sheetPath_->text(),
                                         QStringLiteral("Sites sheets (*.csv);;All files (*)"));
        if (!path.isEmpty()) sheetPath_->setText(path);
    });
    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Template:"), this), 0, 0);
    files->addWidget(templatePath_, 0, 1);
    files->addWidget(chooseTemplate, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("Sites sheet:"), this), 1, 0);
    files->addWidget(sheetPath_, 1, 1);
    files->addWidget(chooseSheet, 1, 2);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("batchRows"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Row"), QStringLiteral("Site"), QStringLiteral("Object"), QStringLiteral("State")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(StateColumn, QHeaderView::Stretch);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &BatchWindow::showButtons);

    startButton_ = button(QStringLiteral("&Start"), "batchStart", this);
    stopButton_ = button(QStringLiteral("S&top"), "batchStop", this);
    skipButton_ = button(QStringLiteral("S&kip"), "batchSkip", this);
    retryButton_ = button(QStringLiteral("&Retry"), "batchRetry", this);
    connect(startButton_, &QPushButton::clicked, this, &BatchWindow::start);
    connect(stopButton_, &QPushButton::clicked, this, &BatchWindow::stop);
    connect(skipButton_, &QPushButton::clicked, this, &BatchWindow::skipRow);
    connect(retryButton_, &QPushButton::clicked, this, &BatchWindow::retryRow);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {startButton_, stopButton_, skipButton_, retryButton_})
        buttons->addWidget(b);
    buttons->addStretch();

    logPath_ = new QLabel(this);
    logPath_->setObjectName(QStringLiteral("batchLog"));
    logPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    said_ = new QLabel(this);
    said_->setObjectName(QStringLiteral("batchSaid"));
    said_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    layout->addWidget(logPath_);
    layout->addWidget(said_);
    resize(640, 420);
    showButtons();
}

BatchWindow::~BatchWindow() {
    // The runner is disconnected before being deleted, so none of its signals reach this
    // half-destroyed window.
    if (runner_) {
        runner_->disconnect(this);
        delete runner_;
        runner_ = nullptr;
        // The jobs are gone: the window's own boxes are what a write sends again.
        terminal_.link().setValuesSource([t = &terminal_] { return t->shownValues(); });
    }
}

void BatchWindow::say(const QString& line) {
    said_->setText(line);
}

// The rows come from the files named now; a batch that has begun keeps its rows (and
// what became of them) while the files stay the same.
bool BatchWindow::load() {
    // Same file names and rows already loaded: keep them. Changing either path reloads, which
    // drops the row states and starts a new log.
    if (rows_ && loadedTemplate_ == templatePath_->text() && loadedSheet_ == sheetPath_->text()) return true;
    const auto sheet = readBatchSheet(templatePath_->text(), sheetPath_->text(), false);
    if (const auto* error = std::get_if<QString>(&sheet)) {
        say(*error);
        return false;
    }
    loadedTemplate_ = templatePath_->text();
    loadedSheet_ = sheetPath_->text();
    rows_ = std::make_unique<BatchRows>(std::get<BatchSheet>(sheet).rows);
    states_ = std::make_unique<RowStates>(*rows_);
    // The log is placed beside the sheet and named from it and today's date.
    log_ = std::make_unique<ProvisionLog>(ProvisionLog::besideSheet(loadedSheet_, QDate::currentDate()));
    logPath_->setText(QStringLiteral("Log: %1").arg(log_->path()));
    // The sheet's ruled lines are shown one per line.
    say(std::get<BatchSheet>(sheet).ruled.join(QLatin1Char('\n')));
    showRows();
    return true;
}

void BatchWindow::start() {
    // Nothing happens while a batch runs; a failed load has already shown its error.
    if (runner_ || !load()) return;
    if (!port_.isOpen()) {
        say(QStringLiteral("Nothing was sent: the COM port is closed. Open it with RS, then start again."));
        return;
    }
    // With no rows left to run, endLine explains why instead of starting an empty batch.
    if (!rows_->anyLeft()) {
        say(rows_->endLine());
        return;
    }
    BatchRunner::Output output;
    output.say = [this](const QString& line) { say(line); };
    output.moduleEnded = [this](const LogRecord& record, const QString&) {
        states_->ended(record);
        showRow(record.row);
    };
    output.writing = [this](const SheetRow& row, int blocks) {
        // The designed window shows the row's values as they go to the module.
        if (blocks == 0) terminal_.showValues(row.values);
        states_->writing(row.row, blocks);
        showRow(row.row);
    };
    runner_ = new BatchRunner(
        *rows_, *log_, {{}, port_.linkFolder(), kNoticeWaitSeconds, QCoreApplication::applicationVersion()},
        output, this);
    // The runner uses the port and link already open in the window, not a port of its own.
    runner_->useOpenPort(PortArgument{port_.portNumber(), port_.deviceName(), false}, port_,
                         terminal_.link());
    connect(runner_, &BatchRunner::finished, this, &BatchWindow::onFinished);
    showButtons();
    runner_->start();
}

void BatchWindow::stop() {
    if (runner_) runner_->interrupt();
}

void BatchWindow::onFinished() {
    // deleteLater, because this slot runs from the runner's own finished signal; deleting it at
    // once would free it while it is still emitting.
    runner_->deleteLater();
    runner_ = nullptr;
    // The jobs are gone: the window's own boxes are what a write sends again.
    terminal_.link().setValuesSource([t = &terminal_] { return t->shownValues(); });
    showRows();
    showButtons();
}

int BatchWindow::selectedRow() const {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    // The sheet row number is read from the Row column's text, not from the table index; 0 means
    // nothing is selected.
    return selected.isEmpty() ? 0 : table_->item(selected.first()->row(), RowColumn)->text().toInt();
}

void BatchWindow::skipRow() {
    // setAside decides whether the row may be set aside; showButtons runs in either case.
    if (rows_ && rows_->setAside(selectedRow())) showRow(selectedRow());
    showButtons();
}

void BatchWindow::retryRow() {
    const int row = selectedRow();
    if (!rows_ || !rows_->putBack(row)) return;
    // Forgetting the state lets the row show as pending again and be run on the next start.
    states_->forget(row);
    showRow(row);
    showButtons();
}

void BatchWindow::showRows() {
    // With no rows loaded the table is emptied.
    table_->setRowCount(rows_ ? rows_->total() : 0);
    if (!rows_) return;
    // Sheet rows are numbered from 1 and sit at table row n - 1.
    for (int n = 1; n <= rows_->total(); ++n) {
        const SheetRow* row = rows_->row(n);
        const QStringList cells{QString::number(row->row), row->site, row->values.text(Field::Obj),
                                QString()};
        // Items are created on first showing and reused on later calls.
        for (int column = 0; column < ColumnCount; ++column)
            if (!table_->item(n - 1, column))
                table_->setItem(n - 1, column, new QTableWidgetItem(cells.at(column)));
            else
                table_->item(n - 1, column)->setText(cells.at(column));
        showRow(n);
    }
    // Resizing every column to its contents would take the state column's stretch away
    // and cut "verified in 11.2 s" short: that column keeps the width left over.
    for (int column = 0; column < StateColumn; ++column)
        table_->resizeColumnToContents(column);
}

void BatchWindow::showRow(int row) {
    // Null before showRows has built the row's items; then there is nothing to set.
    if (QTableWidgetItem* item = table_->item(row - 1, StateColumn)) item->setText(states_->state(row));
    showButtons();
}

void BatchWindow::showButtons() {
    const int row = selectedRow();
    startButton_->setEnabled(!runner_);
    stopButton_->setEnabled(runner_ != nullptr);
    // Skip needs the state text to be exactly "pending", and the row neither verified nor already
    // set aside.
    const bool pending = rows_ && row > 0 && !rows_->isVerified(row) && !rows_->isSetAside(row) &&
                         states_->state(row) == QLatin1String("pending");
    skipButton_->setEnabled(pending);
    // Retry is offered only for rows that failed or were set aside.
    retryButton_->setEnabled(rows_ && row > 0 && (rows_->hasFailed(row) || rows_->isSetAside(row)));
    // The file paths are locked while a batch runs, so its rows cannot be swapped under it.
    templatePath_->setEnabled(!runner_);
    sheetPath_->setEnabled(!runner_);
}

} // namespace zuvori
