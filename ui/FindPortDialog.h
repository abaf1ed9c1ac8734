#pragma once

#include "serial/PortSearch.h"

#include <QDialog>
#include <optional>

class QLabel;

namespace zuvori {

// Module -> Find the module's port...: asks the technician to reset the module and
// listens on every port for up to a minute. Accepted when a port brought the reset
// notice; Cancel, or a minute without one, stops the search and closes every port.
class FindPortDialog : public QDialog {
    Q_OBJECT
public:
    FindPortDialog(const QString& linkFolder, QWidget* parent = nullptr);

    static constexpr int kListenMs = 60000;

    std::optional<PortCandidate> port() const { return port_; }
    // What the port brought, the reset notice last.
    QByteArray received() const { return received_; }
    bool timedOut() const { return timedOut_; }

private:
    PortSearch* search_ = nullptr;
    QLabel* text_ = nullptr;
    std::optional<PortCandidate> port_;
    QByteArray received_;
    bool timedOut_ = false;
};

} // namespace zuvori
