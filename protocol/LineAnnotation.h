#pragma once

#include <QByteArray>
#include <QString>
#include <deque>

namespace zuvori {

// One line of the line monitor: what went over the wire, shown safely, and what it
// means. A long chunk shows only its first bytes.
struct AnnotatedLine {
    QString hex;        // the bytes in hex; a secret's as "**"
    QString printable;  // the bytes as text, "." for what does not print; a secret's as "*"
    QString meaning;    // "read request, block 5", "reply, block 5: masks 15 A9", ...
    qsizetype more = 0; // bytes after those shown
};

// Says what frames and received chunks mean, and keeps secrets out of sight. It follows
// the read requests sent, so that a reply is named by the block it answers. Whether a
// reply may carry a secret does not rest on one request line: the module answers
// requests in order, so every request for a secret block stays outstanding until an
// answer has come for it, or the module has reset. While one is outstanding, while a
// reply comes that no request asked for, or while where a reply starts is not known,
// the bytes after a reply's first two (its first byte and a count) up to its end are
// hidden, whatever their block.
class LineAnnotator {
public:
    // Of a longer chunk only this many bytes are shown; all are followed.
    static constexpr qsizetype kShownBytes = 48;
    // Longer than any reply: bytes this many without a reply's end are not one.
    static constexpr qsizetype kReplyBound = 4096;

    AnnotatedLine sent(const QByteArray& frame);
    AnnotatedLine received(const QByteArray& chunk);

private:
    bool secretPossible() const;
    // Where the hidden part of the reply being assembled starts.
    qsizetype hiddenFrom() const;
    bool resetIsValue() const;
    void resetNotice();
    // Bytes that belong to the reply being assembled, which has a bound.
    void joinReply(const char* bytes, qsizetype count);
    void readRequested(int block);
    QString candidates() const;
    QString replyMeaning() const;
    QString partMeaning() const;

    std::deque<int> pending_; // read requests not yet answered, oldest first
    bool unknownDue_ = false; // a secret's answer may be due that pending_ no longer holds
    QByteArray reply_;        // what has come of the reply being assembled
    bool aligned_ = true;     // reply_ began where a reply may begin
};

} // namespace zuvori
