#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zuvori {

// File -> History database...: the history on this desk, or a team's PostgreSQL server
// by its postgresql:// address. An address the command line's --history would refuse
// (one with a password) is refused here too, and the dialog stays open to mend it.
class HistoryDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit HistoryDatabaseDialog(const QString& current, QWidget* parent = nullptr);

    // Empty for this desk's history, else the server's address; once accepted.
    QString location() const;

    void accept() override;

private:
    QRadioButton* desk_;
    QRadioButton* server_;
    QLineEdit* address_;
    QLabel* refusal_;
};

// Asks where the window keeps its jobs and remembers the answer in the desk's settings.
// The location chosen, or none when the operator cancelled.
std::optional<QString> chooseHistoryDatabase(QWidget* parent);

} // namespace zuvori
