#pragma once

#include "model/ParameterValues.h"
#include "protocol/SessionOutput.h"
#include "record/ModuleRecord.h"
#include "record/RecordSource.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QLabel;

namespace zuvori {

class SerialPort;
class LineMonitor;
class OperationGate;
class StatusNarration;
class TerminalWindow;
class ScreenFit;
class ClientArea;
class WindowCentring;

// The technician's desk: the designed window as it is, with a menu bar above it and a
// status bar of plain sentences below it.
class DeskWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DeskWindow(SerialPort& port, QWidget* parent = nullptr);

    TerminalWindow& terminal() const { return *terminal_; }
    LineMonitor& lineMonitor() const { return *monitor_; }
    QString statusSentence() const;

    // Opens a configuration file into the window, as a read would fill it; nothing is
    // sent. A file with any fault changes nothing and says why in one box.
    bool openConfiguration(const QString& path);
    // Saves what the window shows, once it passes the checks of "Write par.".
    bool saveConfiguration(const QString& path);

    // Writes the one-page record of what the window shows, as a PDF.
    bool exportRecord(const QString& path, const RecordDetails& details);
    // What the desk takes as the time now, for the record's dates.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    enum class FileChoice { Open, Save, Export, Compare };
    // How a file is chosen for the menus: a dialog, unless a test says otherwise. It is
    // offered a path to start from: for Save and Export a proposed name in the folder
    // last used, else that folder.
    void setFileChooser(std::function<QString(FileChoice, const QString& proposed)> chooser) {
        chooseFile_ = std::move(chooser);
    }
    void setFileChooser(std::function<QString(FileChoice)> chooser) {
        chooseFile_ = [chooser = std::move(chooser)](FileChoice choice, const QString&) {
            return chooser(choice);
        };
    }
    // Shows what differs between the window and a configuration file; nothing is sent.
    bool compareWithFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showAbout();
    void showComparison(const ParameterValues& module);
    void say(const QString& sentence);
    void showSentence(const QString& sentence);
    void followSession(const QList<SessionEvent>& events);
    void warn(const QString& text, const QString& detail = QString());
    bool confirmRead();
    std::optional<ParameterValues> readFile(const QString& path, QStringList* ruled);
    QString proposedPath(FileChoice choice) const;
    void findModulePort();

    SerialPort& port_;
    TerminalWindow* terminal_ = nullptr;
    ClientArea* clientArea_ = nullptr;
    QLabel* sentence_ = nullptr;
    WindowCentring* centring_ = nullptr;
    ScreenFit* screenFit_ = nullptr;
    QAction* open_ = nullptr;
    QAction* compare_ = nullptr;
    LineMonitor* monitor_ = nullptr;
    std::function<QString(FileChoice, const QString&)> chooseFile_;
    class RecentMenu* recent_ = nullptr;
    class WindowHistory* history_ = nullptr;
    OperationGate* gate_ = nullptr;
    StatusNarration* narration_ = nullptr;
    bool quitDecided_ = false; // asked and answered: the next close goes through
    bool moduleKnown_ = false; // a block was read, or a write verified: the window knows the module
    RecordSource recordSource_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
};

} // namespace zuvori
