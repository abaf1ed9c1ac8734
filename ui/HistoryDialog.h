#pragma once

#include "history/HistoryRecord.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zuvori {

class HistoryStore;
class TerminalWindow;

// Module -> History...: the history's records, newest first, filtered by object number,
// site, verdict (those the records hold) and a range of local days as the operator
// types; a record's configuration can be opened into the window. Nothing is sent.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryDialog(const QString& location = QString(), QWidget* parent = nullptr);
    ~HistoryDialog() override;

    // The record whose configuration the operator chose to open, once accepted.
    std::optional<HistoryRecord> chosen() const { return chosen_; }

private:
    void refresh();

    std::unique_ptr<HistoryStore> store_;
    QLineEdit* object_;
    QLineEdit* site_;
    QComboBox* verdict_;
    QDateEdit* since_;
    QDateEdit* until_;
    QTableWidget* table_;
    QPushButton* open_;
    QList<HistoryRecord> shown_;
    std::optional<HistoryRecord> chosen_;
};

// Shows the history and opens the chosen record's configuration into the window as
// File -> Open does; the GPRS password field keeps what it held, as the history has
// none. What happened, for the status bar; empty when nothing was opened.
QString openFromHistory(QWidget* parent, TerminalWindow& terminal, const QString& location = QString());

} // namespace zuvori
