#pragma once

#include "batch/BatchRunner.h"
#include "batch/RowStates.h"
#include "model/BatchRows.h"
#include "model/ProvisionLog.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zuvori {

class SerialPort;
class TerminalWindow;

// Module -> Provision a batch...: a template and a sites sheet provisioned one module
// after another on the window's port, by the same batch runner as the command line's.
// A table shows every row with its state; Start, Stop, Skip and Retry; the log's path.
// The designed window shows each module's values as they are written.
class BatchWindow : public QWidget {
    Q_OBJECT
public:
    BatchWindow(SerialPort& port, TerminalWindow& terminal, QWidget* parent = nullptr);
    ~BatchWindow() override;

    bool running() const { return runner_ != nullptr; }

private:
    bool load();
    void start();
    void stop();
    void skipRow();
    void retryRow();
    void showRows();
    void showRow(int row);
    void onFinished();
    int selectedRow() const;
    void say(const QString& line);
    void showButtons();

    SerialPort& port_;
    TerminalWindow& terminal_;
    QLineEdit* templatePath_ = nullptr;
    QLineEdit* sheetPath_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* retryButton_ = nullptr;
    QLabel* logPath_ = nullptr;
    QLabel* said_ = nullptr;

    QString loadedTemplate_, loadedSheet_; // what the rows come from
    std::unique_ptr<BatchRows> rows_;
    std::unique_ptr<RowStates> states_;
    std::unique_ptr<ProvisionLog> log_;
    BatchRunner* runner_ = nullptr;
};

} // namespace zuvori
