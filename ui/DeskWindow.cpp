#include "ui/DeskWindow.h"

#include "model/ConfigurationFile.h"
#include "model/ParameterDifferences.h"
#include "protocol/ModuleSession.h"
#include "serial/PortNames.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"
#include "ui/CompareDialog.h"
#include "ui/ControlCatalogue.h"
#include "ui/LineMonitor.h"
#include "ui/ModuleRecord.h"
#include "ui/TerminalWindow.h"
#include "ui/WindowCentring.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QStatusBar>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zuvori {

namespace cat = catalogue;

namespace {
const QString kFileFilter = QStringLiteral("Module configurations (*.r5k9);;All files (*)");
} // namespace

DeskWindow::DeskWindow(SerialPort& port, QWidget* parent) : QMainWindow(parent), port_(port) {
    setObjectName(QStringLiteral("deskWindow"));
    terminal_ = new TerminalWindow(port_, this);
    setCentralWidget(terminal_);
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
    connect(&terminal_->link(), &SessionLink::eventsReady, this,
            [this](const QList<SessionEvent>& events) { sayWhatHappened(events); });
    connect(&terminal_->link(), &SessionLink::frameSent, monitor_, &LineMonitor::noteSent);
    connect(&terminal_->link(), &SessionLink::bytesReceived, monitor_, &LineMonitor::noteReceived);
    connect(terminal_, &TerminalWindow::portChanged, this, [this](bool open) {
        if (open) monitor_->restart();
        say(open ? QStringLiteral("Port COM %1 open (%2)").arg(port_.portNumber()).arg(port_.deviceName())
                 : QStringLiteral("Port COM %1 closed").arg(port_.portNumber()));
    });
    resetCountdown_.setInterval(100);
    connect(&resetCountdown_, &QTimer::timeout, this, [this] { sayResetWindow(); });
    say(QStringLiteral("Open the port, then reset the module"));

    chooseFile_ = [this](FileChoice choice) {
        switch (choice) {
        case FileChoice::Open:
            return QFileDialog::getOpenFileName(this, QStringLiteral("Open configuration"), QString(),
                                                kFileFilter);
        case FileChoice::Save:
            return QFileDialog::getSaveFileName(this, QStringLiteral("Save configuration"), QString(),
                                                kFileFilter);
        case FileChoice::Export:
            break;
        }
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export record"), QString(),
                                            QStringLiteral("PDF documents (*.pdf)"));
    };
    adjustSize();
    centring_ = new WindowCentring(this);
    centring_->centre();
}

void DeskWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open configuration..."), this, [this] {
        const QString path = chooseFile_(FileChoice::Open);
        if (!path.isEmpty()) openConfiguration(path);
    });
    open->setObjectName(QStringLiteral("actionOpen"));
    open->setShortcut(QKeySequence::Open);
    QAction* save = file->addAction(QStringLiteral("&Save configuration..."), this, [this] {
        QString path = chooseFile_(FileChoice::Save);
        if (path.isEmpty()) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".r5k9");
        saveConfiguration(path);
    });
    save->setObjectName(QStringLiteral("actionSave"));
    save->setShortcut(QKeySequence::Save);
    QAction* record = file->addAction(QStringLiteral("&Export record..."), this, [this] {
        QString path = chooseFile_(FileChoice::Export);
        if (path.isEmpty()) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
        exportRecord(path);
    });
    record->setObjectName(QStringLiteral("actionExportRecord"));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, [this] { close(); });
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* module = menuBar()->addMenu(QStringLiteral("&Module"));
    compare_ = module->addAction(QStringLiteral("&Compare with module..."), this,
                                 [this] { terminal_->link().drive([](ModuleSession& s) { s.compare(); }); });
    compare_->setObjectName(QStringLiteral("actionCompare"));
    compare_->setEnabled(false); // in program mode, when "Read par." could run

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* gprs = view->addAction(QStringLiteral("&GPRS settings"));
    gprs->setObjectName(QStringLiteral("actionGprsSettings"));
    gprs->setCheckable(true);
    connect(gprs, &QAction::toggled, this, [this](bool shown) {
        terminal_->showGprsSettings(shown);
        adjustSize();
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

// The version, and where each COM number leads on this machine: what a technician
// needs to know when the module does not answer.
void DeskWindow::showAbout() {
    QStringList rows;
    for (int n = 1; n <= 16; ++n) {
        const QString device = deviceForPort(n, port_.linkFolder());
        rows << QStringLiteral("COM %1: %2 (%3)")
                    .arg(n)
                    .arg(device,
                         QFileInfo::exists(device) ? QStringLiteral("present") : QStringLiteral("absent"));
    }
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(cat::kApplicationTitle),
                    QString::fromLatin1(cat::kWindowCaption), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setInformativeText(
        QStringLiteral("A link named comN in %1 leads COM n to any device.").arg(port_.linkFolder()));
    box.setDetailedText(rows.join(QLatin1Char('\n')));
    box.exec();
}

QString DeskWindow::statusSentence() const {
    return sentence_->text();
}

void DeskWindow::say(const QString& sentence) {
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
                    QStringLiteral("Discard %1 unwritten changes?").arg(changed.size()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(changed.join(QStringLiteral(", ")));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool DeskWindow::openConfiguration(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("The configuration could not be opened."),
             QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    // One byte past the limit is enough to know the file is too large.
    const auto read = readConfiguration(file.read(kConfigurationFileLimit + 1));
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) {
        warn(QStringLiteral("The configuration was not opened: nothing in the window has changed."),
             QStringLiteral("%1\n\n%2").arg(QFileInfo(path).fileName(), fault->text()));
        return false;
    }
    terminal_->showValues(std::get<ParameterValues>(read));
    const int differing = int(terminal_->unwrittenChanges().size());
    say(QStringLiteral("Opened %1: %2 not yet in the module")
            .arg(QFileInfo(path).fileName())
            .arg(differing == 1 ? QStringLiteral("1 parameter")
                                : QStringLiteral("%1 parameters").arg(differing)));
    return true;
}

bool DeskWindow::saveConfiguration(const QString& path) {
    const ParameterValues values = terminal_->shownValues();
    if (const auto fault = checkConfiguration(values)) {
        warn(QStringLiteral("The configuration was not saved: a value cannot go to a module."),
             fault->text());
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
#ifdef Q_OS_UNIX
    // It holds the GPRS password: readable by its owner only, from its first byte.
    if (written) written = ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0;
#endif
    const QByteArray bytes = writeConfiguration(values);
    written = written && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        warn(QStringLiteral("The configuration was not saved."),
             QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    say(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool DeskWindow::exportRecord(const QString& path) {
    const ParameterValues values = terminal_->shownValues();
    if (const auto fault = checkConfiguration(values)) {
        warn(QStringLiteral("No record was written: a value cannot go to a module."), fault->text());
        return false;
    }
    QString error;
    if (!exportModuleRecord(path, values, QDateTime::currentDateTime(),
                            QString::fromLatin1(cat::kWindowCaption), &error)) {
        warn(QStringLiteral("No record was written."), QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    say(QStringLiteral("Record written: %1").arg(QFileInfo(path).fileName()));
    return true;
}

// The status bar says in plain words what the caption's few words stand for.
void DeskWindow::sayWhatHappened(const QList<SessionEvent>& events) {
    compare_->setEnabled(terminal_->session().controls().read);
    for (const SessionEvent& event : events) {
        if (const auto* caption = std::get_if<event::Caption>(&event)) {
            if (caption->text == QLatin1String(" RESET ")) {
                resetTime_.start();
                resetCountdown_.start();
                sayResetWindow();
            } else if (caption->text == QLatin1String(" Read... ") && !readTime_.isValid()) {
                readTime_.start();
            }
        } else if (const auto* compared = std::get_if<event::CompareCompleted>(&event)) {
            readTime_.invalidate();
            // Once the session's output has been carried out: the table waits for the operator.
            QMetaObject::invokeMethod(
                this, [this, module = compared->module] { showComparison(module); }, Qt::QueuedConnection);
        } else if (std::holds_alternative<event::ReadCompleted>(event)) {
            say(QStringLiteral("Read 21 blocks in %1 s").arg(double(readTime_.elapsed()) / 1000, 0, 'f', 1));
            readTime_.invalidate();
        } else if (const auto* failed = std::get_if<event::ReadFailed>(&event)) {
            say(failed->block > 0 ? QStringLiteral("No answer from the module (block %1)").arg(failed->block)
                                  : QStringLiteral("The read was stopped"));
            readTime_.invalidate();
        } else if (std::holds_alternative<event::WriteVerified>(event)) {
            say(QStringLiteral("Write verified: 21 blocks"));
            readTime_.invalidate();
        } else if (const auto* failed = std::get_if<event::WriteFailed>(&event)) {
            const qsizetype n = failed->differences.size();
            say(n == 0   ? QStringLiteral("The write did not finish: write again")
                : n == 1 ? QStringLiteral("1 parameter differs after the write")
                         : QStringLiteral("%1 parameters differ after the write").arg(n));
            readTime_.invalidate();
        }
    }
}

void DeskWindow::showComparison(const ParameterValues& module) {
    terminal_->setModuleValues(module);
    const QList<ParameterDifference> differences = parameterDifferences(terminal_->shownValues(), module);
    say(differences.isEmpty() ? QStringLiteral("The window shows what the module holds")
        : differences.size() == 1
            ? QStringLiteral("1 parameter differs from the module")
            : QStringLiteral("%1 parameters differ from the module").arg(differences.size()));
    CompareDialog dialog(differences, this);
    dialog.exec();
    if (!dialog.useModule()) return;
    terminal_->showValues(module);
    say(QStringLiteral("The window shows the module's values"));
}

void DeskWindow::sayResetWindow() {
    const ModuleSession& session = terminal_->session();
    if (session.phase() == ModuleSession::Phase::ResetWindow) {
        const double left = qMax(0.0, double(kResetWindowMs - resetTime_.elapsed()) / 1000);
        say(QStringLiteral("Reset notice: press Program within %1 s").arg(left, 0, 'f', 1));
        return;
    }
    resetCountdown_.stop();
    say(session.state().confirmedInWindow ? QStringLiteral("Program mode: the module takes reads and writes")
                                          : QStringLiteral("No Program in time: reset the module again"));
}

void DeskWindow::closeEvent(QCloseEvent* event) {
    if (port_.isOpen()) port_.close();
    event->accept();
}

} // namespace zuvori
