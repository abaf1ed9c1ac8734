#pragma once

#include "protocol/SessionOutput.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace zuvori {

class ModuleSession;

// The status bar's one sentence: what the caption's few words stand for, told from the
// same facts: the session's events and the phase it is in after them, and the port.
// While a read or write runs it says which block goes; when it ends, how it ended.
class StatusNarration : public QObject {
    Q_OBJECT
public:
    explicit StatusNarration(const ModuleSession& session, QObject* parent = nullptr);

    QString sentence() const { return sentence_; }

    // What one input of the session gave; the session stands as it left it.
    void follow(const QList<SessionEvent>& events);
    void portOpened(int com, const QString& device);
    // The operator closed the port (`lost`: the far end or the device went away).
    void portClosed(int com, bool lost);
    // Anything else the desk has to say (files, the comparison).
    void tell(const QString& sentence);

signals:
    void changed(const QString& sentence);

private:
    void outcome(const SessionEvent& event);
    void sayPhase();
    void countDown();

    const ModuleSession& session_;
    QString sentence_;
    bool portOpen_ = false;
    QElapsedTimer readTime_;
    QElapsedTimer resetTime_;
    QTimer resetCountdown_;
    int resetWindowMs_ = 0; // how long the last reset notice left for "Program"
    int lastSent_ = 0;      // the block whose write frame went last
    int nextRead_ = 1;      // the block the running read asks for
    bool readBack_ = false; // the running read is a write's read-back
};

} // namespace zuvori
