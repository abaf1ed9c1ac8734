#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class QSerialPort;

namespace zuvori {

// A port the module may be on: a COM number and the device it leads to, or (COM 0) a
// serial device that no COM number leads to.
struct PortCandidate {
    int com = 0;
    QString device;
};

// Finds the port a module is wired to by listening on many at once for its reset
// notice: the technician resets the module, and the first port that brings the notice
// is the one. A port that cannot be opened is left out without a word; when the
// search ends, found or not, or is cancelled, every port it opened is closed again.
class PortSearch : public QObject {
    Q_OBJECT
public:
    // COM 1 to 16 as they are mapped here, then every other serial device the system
    // lists; each device once.
    static QList<PortCandidate> candidates(const QString& linkFolder);

    explicit PortSearch(QList<PortCandidate> candidates, QObject* parent = nullptr);
    ~PortSearch() override;

    // Opens what it can and listens for up to `timeoutMs`.
    void start(int timeoutMs);
    void cancel();
    // The ports being listened on now.
    int listening() const { return int(ports_.size()); }

signals:
    // `received`: what the port brought up to and with the notice.
    void found(const zuvori::PortCandidate& port, const QByteArray& received);
    void timedOut();

private:
    void closeAll();

    QList<PortCandidate> candidates_;
    std::vector<std::pair<PortCandidate, std::unique_ptr<QSerialPort>>> ports_;
    QTimer deadline_;
};

} // namespace zuvori
