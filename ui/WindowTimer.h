#pragma once

#include <QObject>
#include <QTimer>

namespace zuvori {

// A timer switched on and off like a window control: enabling one that already runs
// keeps its phase (QTimer::start would restart the interval), disabling stops it.
class WindowTimer : public QObject {
    Q_OBJECT
public:
    WindowTimer(const QString& name, int intervalMs, QObject* parent);

    bool isEnabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);
    int interval() const { return timer_.interval(); }

signals:
    void tick();

private:
    QTimer timer_;
};

} // namespace zuvori
