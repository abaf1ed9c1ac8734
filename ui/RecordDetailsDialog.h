#pragma once

#include "record/ModuleRecord.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace zuvori {

// Asks what only the installer knows before a record is made: the site or customer, the
// installer's name and notes. It opens with the answers of the last export, which it
// keeps in the user's settings (the XDG configuration folder) once they are accepted.
class RecordDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordDetailsDialog(QWidget* parent = nullptr);

    RecordDetails details() const;

    void accept() override;

private:
    QLineEdit* site_ = nullptr;
    QLineEdit* installer_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

} // namespace zuvori
