#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace zuvori {

class ModuleSession;

// One operation at a time. While a read, a write (or its read-back) or a comparison
// runs, the commands that would replace what the window shows wait for it to end: a
// file opened or a module's values taken in the middle of a write would change what its
// remaining frames send. Typing stays open: an edit to a block not yet sent is written.
class OperationGate : public QObject {
    Q_OBJECT
public:
    explicit OperationGate(QObject* parent = nullptr);

    static bool operationRunning(const ModuleSession& session);

    // Follows the session after each input it was given.
    void follow(const ModuleSession& session);
    bool busy() const { return busy_; }

    // `command` is enabled only while nothing runs and `allowed` (when given) says yes;
    // the gate re-evaluates it after each input of the session.
    void hold(QAction* command, std::function<bool()> allowed = {});
    void hold(QWidget* command, std::function<bool()> allowed = {});

signals:
    void busyChanged(bool busy);

private:
    struct Held {
        QPointer<QObject> command;
        std::function<bool()> allowed;
    };
    void update(const Held& held) const;

    QList<Held> held_;
    bool busy_ = false;
};

} // namespace zuvori
