#pragma once

#include "support/Pty.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <map>
#include <set>

namespace zuvori::test {

// A module played by the test on the controller side of a pseudo-terminal. It keeps
// the stored value of every block and answers as a module does: 0xC2 to 0x84, a reply
// to each read request, "!" to each write frame. Written from the module's side of the
// wire, so it shares no frame code with the tool.
class ScriptedModule : public QObject {
    Q_OBJECT
public:
    explicit ScriptedModule(Pty& pty);

    // The stored value of block k: the characters of a text, the 6 identity
    // characters, the 2 mask bytes or the 1 value byte.
    std::map<int, QByteArray> stored;

    int chunkSize = 0;           // 0: a reply in one write; n: in pieces of n bytes
    std::set<int> malformedOnce; // blocks whose next reply loses its last value byte
    std::set<int> dropOnce;      // blocks whose next read request goes unanswered
    int hangUpAfterReads = -1;   // close the line after this many replies

    QByteArray received; // everything the tool sent
    int readRequests = 0;
    int writeFrames = 0;

    void sendResetNotice();
    static bool isCounted(int block);

private:
    void poll();
    void handle();
    void reply(const QByteArray& bytes);
    QByteArray replyFor(int block);

    Pty& pty_;
    QTimer poller_;
    QByteArray pending_;
    QList<QByteArray> outbox_;
    bool hangUpPending_ = false;
};

} // namespace zuvori::test
