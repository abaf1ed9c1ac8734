#pragma once

#include "model/ParameterDifferences.h"

#include <QDialog>

namespace zuvori {

// What differs between the window and the module, parameter by parameter, with the
// choice of taking the module's values into the window.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    CompareDialog(const QList<ParameterDifference>& differences, QWidget* parent = nullptr);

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
