#pragma once

#include "model/ParameterDifferences.h"

#include <QDialog>

namespace zuvori {

// What differs between the window and the module, parameter by parameter, with the
// choice of taking the module's values into the window; or between the window and a
// configuration file, to look at only (File -> Open configuration... takes a file in).
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    enum class Other { Module, File };
    CompareDialog(const QList<ParameterDifference>& differences, QWidget* parent = nullptr,
                  Other other = Other::Module);

    // The operator chose "Use module's values".
    bool useModule() const { return useModule_; }
    // "Use module's values" is offered only while nothing would be changed under a
    // transfer that runs.
    void setUseAllowed(bool allowed);

private:
    class QPushButton* use_ = nullptr;
    bool differs_ = false;
    bool useModule_ = false;
};

} // namespace zuvori
