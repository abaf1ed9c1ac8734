#include "ui/DeskWindow.h"

#include "model/ConfigurationFile.h"
#include "model/ParameterDifferences.h"
#include "model/ParameterRules.h"
#include "model/WholeFile.h"
#include "protocol/ModuleSession.h"
#include "protocol/WriteRefusal.h"
#include "record/ModuleRecord.h"
#include "serial/AdapterName.h"
#include "serial/PortListing.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"
#include "ui/AdapterNotices.h"
#include "ui/BatchWindow.h"
#include "ui/ButtonKeys.h"
#include "ui/ClientArea.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/FieldNarration.h"
#include "ui/FileProposal.h"
#include "ui/FindPortDialog.h"
#include "ui/HistoryDatabaseDialog.h"
#include "ui/HistoryDatabaseSetting.h"
#include "ui/HistoryDialog.h"
#include "ui/LineMonitor.h"
#include "ui/OperationGate.h"
#include "ui/OperatorQuestions.h"
#include "ui/QuitGuard.h"
#include "ui/RecentFiles.h"
#include "ui/RecentMenu.h"
#include "ui/RecordDetailsDialog.h"
#include "ui/ScreenFit.h"
#include "ui/StatusNarration.h"
#include "ui/TerminalWindow.h"
#include "ui/WindowCentring.h"
#include "ui/WindowHistory.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <tuple>

namespace zuvori {

namespace cat = catalogue;

namespace {
// Far longer than one byte takes at 19200 baud, also through a converter's buffers.
constexpr int kActiveLeavesMs = 250;
const QString kFileFilter = QStringLiteral("Module configurations (*.r5k9);;All files (*)");
// The most of the link folder About shows on one line, in average characters.
constexpr int kAboutFolderChars = 44;
// Long enough to read an adapter's name twice.
constexpr int kAdapterNewsMs = 15000;
} // namespace

DeskWindow::DeskWindow(SerialPort& port, QWidget* parent) : QMainWindow(parent), port_(port) {
    setObjectName(QStringLiteral("deskWindow"));
    terminal_ = new TerminalWindow(port_, this);
    clientArea_ = new ClientArea(terminal_, this);
    setCentralWidget(clientArea_);
    setWindowTitle(terminal_->windowTitle());
    setWindowIcon(terminal_->windowIcon());
    statusBar()->setFont(terminal_->font());
    monitor_ = new LineMonitor(this);
    sentence_ = new QLabel(this);
    sentence_->setObjectName(QStringLiteral("statusSentence"));
    statusBar()->addWidget(sentence_, 1);
    statusBar()->setSizeGripEnabled(false);
    buildMenus();
    // The designed window keeps its size; the desk grows only by the bars around it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    terminal_->setReadConfirmation([this] { return confirmRead(); });
    gate_ = new OperationGate(this);
    narration_ = new StatusNarration(terminal_->session(), this);
    connect(narration_, &StatusNarration::changed, this, &DeskWindow::showSentence);
    showSentence(narration_->sentence());
    // Before any box of the same input waits for the operator: the bar and the menus
    // stand for what happened, not for what was before it.
    connect(terminal_, &TerminalWindow::eventsShown, this,
            [this](const QList<SessionEvent>& events) { followSession(events); });
    connect(&terminal_->link(), &SessionLink::eventsReady, this,
            [this](const QList<SessionEvent>& events) { recordSource_.note(events, clock_()); });
    history_ = new WindowHistory(
        port_, terminal_->link(), [this] { return terminal_->shownValues(); }, historyDatabaseSetting(),
        this);
    auto* history = history_;
    connect(&terminal_->link(), &SessionLink::eventsReady, history, &WindowHistory::note);
    connect(history, &WindowHistory::warning, this, &DeskWindow::say);
    connect(&terminal_->link(), &SessionLink::frameSent, monitor_, &LineMonitor::noteSent);
    connect(&terminal_->link(), &SessionLink::bytesReceived, monitor_, &LineMonitor::noteReceived);
    connect(terminal_, &TerminalWindow::portChanged, this, [this](bool open, bool lost) {
        if (open) {
            monitor_->restart();
            narration_->portOpened(port_.portNumber(), port_.deviceName());
        } else {
            narration_->portClosed(port_.portNumber(), lost);
        }
    });
    connect(terminal_, &TerminalWindow::commandRefused, narration_, &StatusNarration::tell);
    connect(new FieldNarration(terminal_, this), &FieldNarration::said, narration_, &StatusNarration::tell);
    auto* adapters = new AdapterNotices(terminal_->findChild<QComboBox*>(QStringLiteral("cmbPort2")),
                                        port_.linkFolder(), this);
    // Adapters' news shows over the work's sentence until the work says something new.
    connect(adapters, &AdapterNotices::said, this,
            [this](const QString& news) { statusBar()->showMessage(news, kAdapterNewsMs); });
    connect(narration_, &StatusNarration::changed, statusBar(), &QStatusBar::clearMessage);
    connect(terminal_, &TerminalWindow::otherModuleOpened, this, [this](int confirmedOn) {
        narration_->tell(
            QStringLiteral("Reset the module: program mode was confirmed on COM %1, not on COM %2")
                .arg(confirmedOn)
                .arg(port_.portNumber()));
    });
    connect(terminal_, &TerminalWindow::rulesApplied, this,
            [this](const QStringList& changes) { say(changes.join(QStringLiteral("; "))); });
    gate_->hold(open_);
    gate_->hold(recent_->menuAction());
    gate_->hold(compare_, [this] { return terminal_->screen().controls().read; });

    chooseFile_ = [this](FileChoice choice, const QString& proposed) {
        switch (choice) {
        case FileChoice::Open:
            return QFileDialog::getOpenFileName(this, QStringLiteral("Open configuration"), proposed,
                                                kFileFilter);
        case FileChoice::Compare:
            return QFileDialog::getOpenFileName(this, QStringLiteral("Compare with file"), proposed,
                                                kFileFilter);
        case FileChoice::Save:
            return QFileDialog::getSaveFileName(this, QStringLiteral("Save configuration"), proposed,
                                                kFileFilter);
        case FileChoice::Export:
            break;
        }
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export record"), proposed,
                                            QStringLiteral("PDF documents (*.pdf)"));
    };
    adjustSize();
    centring_ = new WindowCentring(this);
    centring_->centre();
    screenFit_ = new ScreenFit(this);
    // On a screen too small for it the designed window scrolls inside the desk; the
    // menus and the status bar stay in view.
    screenFit_->setRoomTaker([this](const QSize& room) {
        layout()->activate();
        clientArea_->setRoom(room - (size() - clientArea_->size()));
        layout()->activate();
    });
}

void DeskWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    open_ = file->addAction(QStringLiteral("&Open configuration..."), this, [this] {
        const QString path = chooseFile_(FileChoice::Open, proposedPath(FileChoice::Open));
        if (!path.isEmpty()) openConfiguration(path);
    });
    open_->setObjectName(QStringLiteral("actionOpen"));
    open_->setShortcut(QKeySequence::Open);
    recent_ = new RecentMenu(this);
    file->addMenu(recent_);
    connect(recent_, &RecentMenu::chosen, this, [this](const QString& path) { openConfiguration(path); });
    QAction* compareFile = file->addAction(QStringLiteral("Compare with &file..."), this, [this] {
        const QString path = chooseFile_(FileChoice::Compare, proposedPath(FileChoice::Compare));
        if (!path.isEmpty()) compareWithFile(path);
    });
    compareFile->setObjectName(QStringLiteral("actionCompareFile"));
    QAction* save = file->addAction(QStringLiteral("&Save configuration..."), this, [this] {
        QString path = chooseFile_(FileChoice::Save, proposedPath(FileChoice::Save));
        if (path.isEmpty()) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".r5k9");
        saveConfiguration(path);
    });
    save->setObjectName(QStringLiteral("actionSave"));
    save->setShortcut(QKeySequence::Save);
    QAction* record = file->addAction(QStringLiteral("&Export record..."), this, [this] {
        RecordDetailsDialog asked(this);
        if (asked.exec() != QDialog::Accepted) return;
        QString path = chooseFile_(FileChoice::Export, proposedPath(FileChoice::Export));
        if (path.isEmpty()) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
        exportRecord(path, asked.details());
    });
    record->setObjectName(QStringLiteral("actionExportRecord"));
    file->addSeparator();
    QAction* historyDatabase = file->addAction(QStringLiteral("History &database..."), this, [this] {
        const auto chosen = chooseHistoryDatabase(this);
        if (!chosen) return;
        history_->setLocation(*chosen);
        say(chosen->isEmpty()
                ? QStringLiteral("The window's jobs are kept in the history on this desk")
                : QStringLiteral("The window's jobs are kept in the history on %1").arg(*chosen));
    });
    historyDatabase->setObjectName(QStringLiteral("actionHistoryDatabase"));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, [this] { close(); });
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* module = menuBar()->addMenu(QStringLiteral("&Module"));
    auto* keys = new ButtonKeys(this);
    for (const auto& [name, text, key] :
         {std::tuple{"Command2", "R&S: open or close the COM port", Qt::Key_F3},
          {"Command5", "&Program", Qt::Key_F5},
          {"Command3", "&Read par.", Qt::Key_F6},
          {"Command4", "&Write par.", Qt::Key_F7},
          {"Command6", "&Active", Qt::Key_F8}})
        keys->add(module, terminal_->findChild<QPushButton*>(QLatin1String(name)), QString::fromUtf8(text),
                  key)
            ->setObjectName(QStringLiteral("action%1").arg(QLatin1String(name)));
    module->addSeparator();
    compare_ = module->addAction(QStringLiteral("&Compare with module..."), this, [this] {
        if (!terminal_->lineUpFor(QStringLiteral("Nothing was compared: the COM port is closed"))) return;
        terminal_->link().compare();
    });
    compare_->setObjectName(QStringLiteral("actionCompare"));
    QAction* history = module->addAction(QStringLiteral("&History..."), this, [this] {
        if (const QString said = openFromHistory(this, *terminal_, historyDatabaseSetting()); !said.isEmpty())
            say(said);
    });
    history->setObjectName(QStringLiteral("actionHistory"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // It may replace what is shown, as Open does: not while a transfer runs.
    connect(open_, &QAction::changed, history, [this, history] { history->setEnabled(open_->isEnabled()); });
    QAction* find =
        module->addAction(QStringLiteral("&Find the module's port..."), this, [this] { findModulePort(); });
    find->setObjectName(QStringLiteral("actionFindPort"));
    QAction* batch = module->addAction(QStringLiteral("Provision a &batch..."), this, [this] {
        // One batch window, on this window's port; it stays when closed, with its rows.
        auto* window = findChild<BatchWindow*>();
        if (!window) window = new BatchWindow(port_, *terminal_, this);
        window->show();
        window->raise();
        window->activateWindow();
    });
    batch->setObjectName(QStringLiteral("actionProvisionBatch"));
    // It listens on every port: the one open here would be taken from the session.
    connect(terminal_, &TerminalWindow::portChanged, find, [find](bool open) { find->setEnabled(!open); });
    // In program mode, when "Read par." could run, and not while anything else runs.

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* gprs = view->addAction(QStringLiteral("&GPRS settings"));
    gprs->setObjectName(QStringLiteral("actionGprsSettings"));
    gprs->setCheckable(true);
    connect(gprs, &QAction::toggled, this, [this](bool shown) {
        terminal_->showGprsSettings(shown);
        adjustSize();
        screenFit_->fit(); // the taller window stays on the screen
    });

    QAction* monitor = view->addAction(QStringLiteral("&Line monitor"), this, [this] {
        monitor_->show();
        monitor_->raise();
        monitor_->activateWindow();
    });
    monitor->setObjectName(QStringLiteral("actionLineMonitor"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("&About"), this, [this] { showAbout(); });
    about->setObjectName(QStringLiteral("actionAbout"));
}

// The version, and where each COM number leads on this machine and to which adapter:
// what a technician needs to know when the module does not answer.
void DeskWindow::showAbout() {
    QStringList rows;
    for (const ListedPort& port : listedPorts(port_.linkFolder()))
        if (port.com != 0) rows << listedLine(port);
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(cat::kApplicationTitle),
                    QString::fromLatin1(cat::kWindowCaption), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    // A long folder is shortened in its middle, never broken across lines; the whole of
    // it is the text's tooltip.
    const QFontMetrics metrics(box.font());
    const int line = kAboutFolderChars * metrics.averageCharWidth();
    const QString folder = metrics.elidedText(port_.linkFolder(), Qt::ElideMiddle, line);
    box.setInformativeText(QStringLiteral("A link named comN in %1 leads COM n to any device.").arg(folder));
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        text->setMinimumWidth(line + metrics.averageCharWidth());
        text->setToolTip(port_.linkFolder());
    }
    box.setDetailedText(rows.join(QLatin1Char('\n')));
    box.exec();
}

QString DeskWindow::statusSentence() const {
    return sentence_->text();
}

void DeskWindow::say(const QString& sentence) {
    narration_->tell(sentence);
}

void DeskWindow::showSentence(const QString& sentence) {
    sentence_->setText(sentence);
    sentence_->setToolTip(sentence); // whole, where the bar is too narrow for it
}

void DeskWindow::warn(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(cat::kApplicationTitle), text, QMessageBox::Ok,
                    this);
    box.setInformativeText(detail);
    box.exec();
}

bool DeskWindow::confirmRead() {
    const QStringList changed = terminal_->unwrittenChanges();
    if (changed.isEmpty()) return true;
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(cat::kApplicationTitle),
                    discardQuestion(changed.size()), QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(changed.join(QStringLiteral(", ")));
    box.setDefaultButton(QMessageBox::No);
    // Asked while a read runs, the question ends with it: the window then shows the
    // module's answers, and a new read is for the operator to ask for again.
    if (gate_->busy())
        connect(gate_, &OperationGate::busyChanged, &box, [&box](bool busy) {
            if (!busy) box.done(QMessageBox::No);
        });
    return box.exec() == QMessageBox::Yes;
}

std::optional<ParameterValues> DeskWindow::readFile(const QString& path, QStringList* ruled) {
    const auto bytes = readWholeFile(path, kConfigurationFileLimit);
    if (const auto* error = std::get_if<QString>(&bytes)) {
        warn(QStringLiteral("The configuration could not be opened."), *error);
        return std::nullopt;
    }
    const auto read = readConfiguration(std::get<QByteArray>(bytes));
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) {
        warn(QStringLiteral("The configuration was not opened: nothing in the window has changed."),
             QStringLiteral("%1\n\n%2").arg(QFileInfo(path).fileName(), fault->text()));
        return std::nullopt;
    }
    // The file means what a write of it sends: the rules apply as they do to the boxes.
    ParameterValues values = std::get<ParameterValues>(read);
    *ruled = applyParameterRules(values);
    recentFiles::note(path);
    return values;
}

bool DeskWindow::openConfiguration(const QString& path) {
    QStringList ruled;
    const std::optional<ParameterValues> read = readFile(path, &ruled);
    if (!read) return false;
    const ParameterValues& values = *read;
    terminal_->showValues(values);
    const int differing = int(terminal_->unwrittenChanges().size());
    // What the file is measured against: the module, once one was read, else the defaults.
    QString opened = moduleKnown_
                         ? QStringLiteral("Opened %1: %2 not yet in the module")
                               .arg(QFileInfo(path).fileName())
                               .arg(differing == 1 ? QStringLiteral("1 parameter")
                                                   : QStringLiteral("%1 parameters").arg(differing))
                         : QStringLiteral("Opened %1: %2 from the defaults (no module read yet)")
                               .arg(QFileInfo(path).fileName())
                               .arg(differing == 1 ? QStringLiteral("1 parameter differs")
                                                   : QStringLiteral("%1 parameters differ").arg(differing));
    for (const QString& rule : ruled)
        opened += QStringLiteral("; ") + rule;
    say(opened);
    return true;
}

bool DeskWindow::saveConfiguration(const QString& path) {
    const ParameterValues values = terminal_->shownValues();
    if (const auto fault = checkConfiguration(values)) {
        warn(QStringLiteral("The configuration was not saved: a value cannot go to a module."),
             fault->text());
        return false;
    }
    // It holds the GPRS password: readable by its owner only, from its first byte.
    const QString error = replaceWholeFile(path, writeConfiguration(values), FileReaders::OwnerOnly);
    if (!error.isEmpty()) {
        warn(QStringLiteral("The configuration was not saved."), error);
        return false;
    }
    recentFiles::note(path);
    // A file may hold what a module holds; a write may still refuse some of it.
    const auto refusal = writeRefusal(values);
    say(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()) +
        (refusal ? QStringLiteral("; a write refuses it as it stands: ") + *refusal : QString()));
    return true;
}

bool DeskWindow::exportRecord(const QString& path, const RecordDetails& details) {
    const ParameterValues values = terminal_->shownValues();
    if (const auto fault = checkConfiguration(values)) {
        warn(QStringLiteral("No record was written: a value cannot go to a module."), fault->text());
        return false;
    }
    const RecordContent content{values, details,
                                recordSource_.sentence(!terminal_->unwrittenChanges().isEmpty()), clock_(),
                                QString::fromLatin1(cat::kWindowCaption)};
    const QString error =
        replaceWholeFile(path, moduleRecordPdf(content, recordPageSize(QLocale())), FileReaders::AsUsual);
    if (!error.isEmpty()) {
        warn(QStringLiteral("No record was written."), error);
        return false;
    }
    recentFiles::noteFolder(path);
    say(QStringLiteral("Record written: %1").arg(QFileInfo(path).fileName()));
    return true;
}

// The status bar says in plain words what the caption's few words stand for; the
// commands that replace what is shown wait while a transfer runs.
void DeskWindow::followSession(const QList<SessionEvent>& events) {
    gate_->follow(terminal_->session());
    narration_->follow(events);
    for (const SessionEvent& event : events) {
        if (std::holds_alternative<event::BlockRead>(event) ||
            std::holds_alternative<event::WriteVerified>(event))
            moduleKnown_ = true;
        // The module holds what went; what was typed after its block went is not in it.
        if (std::holds_alternative<event::WriteVerified>(event))
            if (const qsizetype since = terminal_->unwrittenChanges().size())
                say(verifiedWithEditsSince(kBlockCount, since));
        if (const auto* compared = std::get_if<event::CompareCompleted>(&event)) {
            // Once the session's output has been carried out: the table waits for the operator.
            QMetaObject::invokeMethod(
                this, [this, module = compared->module] { showComparison(module); }, Qt::QueuedConnection);
        }
    }
}

void DeskWindow::findModulePort() {
    FindPortDialog search(port_.linkFolder(), this);
    const int answer = search.exec();
    if (answer != QDialog::Accepted || !search.port()) {
        if (search.timedOut()) say(QStringLiteral("No reset notice came within a minute on any port"));
        return;
    }
    const PortCandidate found = *search.port();
    if (found.com == 0) {
        say(QStringLiteral("Module found on %1, which no COM number leads to: link comN in %2 to it")
                .arg(adapterName(found.device), port_.linkFolder()));
        return;
    }
    port_.setPortNumber(found.com);
    terminal_->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    if (!port_.isOpen()) return;
    say(QStringLiteral("Module found on COM %1: %2").arg(found.com).arg(adapterName(found.device)));
    // The module is in its reset window now: its notice goes to the session, so Program
    // can follow at once.
    terminal_->receive(search.received());
}

QString DeskWindow::proposedPath(FileChoice choice) const {
    const QDir folder(recentFiles::lastFolder());
    switch (choice) {
    case FileChoice::Save:
        return folder.filePath(
            proposedFileName(terminal_->shownValues(), clock_().date(), QStringLiteral("r5k9")));
    case FileChoice::Export:
        return folder.filePath(
            proposedFileName(terminal_->shownValues(), clock_().date(), QStringLiteral("pdf")));
    case FileChoice::Open:
    case FileChoice::Compare:
        break;
    }
    return folder.path();
}

bool DeskWindow::compareWithFile(const QString& path) {
    QStringList ruled;
    const std::optional<ParameterValues> file = readFile(path, &ruled);
    if (!file) return false;
    const QList<ParameterDifference> differences = parameterDifferences(terminal_->shownValues(), *file);
    const QString name = QFileInfo(path).fileName();
    say(differences.isEmpty() ? QStringLiteral("The window shows what %1 holds").arg(name)
        : differences.size() == 1
            ? QStringLiteral("1 parameter differs from %1").arg(name)
            : QStringLiteral("%1 parameters differ from %2").arg(differences.size()).arg(name));
    CompareDialog dialog(differences, this, CompareDialog::Other::File);
    dialog.exec();
    return true;
}

void DeskWindow::showComparison(const ParameterValues& module) {
    terminal_->setModuleValues(module);
    moduleKnown_ = true;
    const QList<ParameterDifference> differences = parameterDifferences(terminal_->shownValues(), module);
    say(differences.isEmpty() ? QStringLiteral("The window shows what the module holds")
        : differences.size() == 1
            ? QStringLiteral("1 parameter differs from the module")
            : QStringLiteral("%1 parameters differ from the module").arg(differences.size()));
    CompareDialog dialog(differences, this);
    // The module's values would change what a transfer started meanwhile sends.
    dialog.setUseAllowed(!gate_->busy());
    connect(gate_, &OperationGate::busyChanged, &dialog,
            [&dialog](bool busy) { dialog.setUseAllowed(!busy); });
    dialog.exec();
    if (!dialog.useModule() || gate_->busy()) return;
    terminal_->showValues(module);
    // The window now holds what the module holds: no field differs from it any more.
    terminal_->clearRejections();
    say(QStringLiteral("The window shows the module's values"));
}

// File -> Quit and the window's close button ask before work is lost or a module is
// left out of service.
void DeskWindow::closeEvent(QCloseEvent* event) {
    if (!quitDecided_) {
        switch (QuitGuard(*terminal_).ask(this)) {
        case QuitGuard::Decision::Stay:
            event->ignore();
            return;
        case QuitGuard::Decision::Quit:
            break;
        case QuitGuard::Decision::SendActiveThenQuit:
            // The port is closed once the command has had time to leave: closing
            // discards whatever still waits to go.
            terminal_->link().active();
            quitDecided_ = true;
            event->ignore();
            QTimer::singleShot(kActiveLeavesMs, this, [this] { close(); });
            return;
        }
    }
    if (port_.isOpen()) port_.close();
    event->accept();
}

} // namespace zuvori
