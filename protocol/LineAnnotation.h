#pragma once

#include <QByteArray>
#include <QString>

namespace zuvori {

// One line of the line monitor: what went over the wire, shown safely, and what it
// means.
struct AnnotatedLine {
    QString hex;       // the bytes in hex; the GPRS password's as "**"
    QString printable; // the bytes as text, "." for what does not print; the password's as "*"
    QString meaning;   // "read request, block 5", "reply, block 5: masks 15 A9", ...
};

// Says what frames and received chunks mean. It follows the requests sent, so that a
// reply is named by the block it answers.
class LineAnnotator {
public:
    AnnotatedLine sent(const QByteArray& frame);
    AnnotatedLine received(const QByteArray& chunk);
    void restart() { *this = LineAnnotator(); }

private:
    int requested_ = 0; // the block of the last read request, 0: none
    QByteArray reply_;  // what has come of the reply so far
};

} // namespace zuvori
