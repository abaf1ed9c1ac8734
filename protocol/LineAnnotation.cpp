#include "protocol/LineAnnotation.h"

#include "model/ParameterCatalogue.h"
#include "protocol/Frames.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace zuvori {

namespace {
// Requests kept outstanding at most; a secret one dropped beyond leaves doubt behind.
constexpr std::size_t kPendingBound = 16;

int byteAt(const QByteArray& bytes, qsizetype at) {
    return at >= 0 && at < bytes.size() ? static_cast<unsigned char>(bytes.at(at)) : -1;
}

// Shows the first kShownBytes of `bytes`; those whose `hidden` is set as asterisks.
AnnotatedLine shown(const QByteArray& bytes, const std::vector<bool>& hidden) {
    const qsizetype count = std::min(bytes.size(), LineAnnotator::kShownBytes);
    QString hex;
    QString printable;
    hex.reserve(count * 3);
    printable.reserve(count);
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) hex += QLatin1Char(' ');
        const int c = byteAt(bytes, i);
        if (std::size_t(i) < hidden.size() && hidden[std::size_t(i)]) {
            hex += QLatin1String("**");
            printable += QLatin1Char('*');
            continue;
        }
        hex += QLatin1Char(digits[c >> 4]);
        hex += QLatin1Char(digits[c & 0xF]);
        printable += c >= 0x20 && c < 0x7F ? QLatin1Char(char(c)) : QLatin1Char('.');
    }
    return {hex, printable, QString(), bytes.size() - count};
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// What a whole reply (leading "&" gone, c1 first) holds for its block.
QString replyValue(int block, const QByteArray& reply) {
    if (block < 1 || block > kBlockCount) return {};
    const Block& blk = zuvori::block(block);
    switch (blk.shape) {
    case Shape::TwoMasks:
        return QStringLiteral("masks %1").arg(hexBytes(reply.mid(1, 2)));
    case Shape::Identity: {
        QStringList parts;
        for (Field field : fieldsOfBlock(block)) {
            const Parameter& p = parameter(field);
            parts << QStringLiteral("%1 %2").arg(
                QString::fromLatin1(p.monitorName),
                frames::bytesText(reply.mid(1 + p.place.from, p.place.length)));
        }
        return parts.join(QStringLiteral(", "));
    }
    case Shape::OneByte:
        return QStringLiteral("value %1").arg(byteAt(reply, 1));
    case Shape::CountedText:
        if (blockIsSecret(block)) return QStringLiteral("%1 characters").arg(byteAt(reply, 1));
        return QStringLiteral("\"%1\"").arg(frames::bytesText(frames::countedValue(reply)));
    }
    return {};
}

QString blockName(int block) {
    return block == 0 ? QStringLiteral("index 0") : QStringLiteral("block %1").arg(block);
}
} // namespace

AnnotatedLine LineAnnotator::sent(const QByteArray& frame) {
    const int first = byteAt(frame, 0);
    const int block = byteAt(frame, 1) - 0x30;
    std::vector<bool> hidden;
    if (first == quint8(frames::kWriteFrame) && blockIsSecret(block)) {
        hidden.assign(std::size_t(frame.size()), false);
        for (qsizetype i = 3; i < frame.size(); ++i)
            hidden[std::size_t(i)] = true;
    }
    AnnotatedLine line = shown(frame, hidden);
    if (first == quint8(frames::kProgramRequest)) {
        line.meaning = QStringLiteral("program request");
    } else if (first == quint8(frames::kActiveCommand)) {
        line.meaning = QStringLiteral("active command");
    } else if (first == quint8(frames::kReadRequest) && frame.size() >= 2) {
        readRequested(block);
        line.meaning = QStringLiteral("read request, ") + blockName(block);
    } else if (first == quint8(frames::kWriteFrame) && frame.size() >= 2) {
        // The reads are over: only a secret's late answer may still come.
        std::erase_if(pending_, [](int b) { return !blockIsSecret(b); });
        if (pending_.empty() && !unknownDue_) {
            reply_.clear();
            aligned_ = true;
        }
        line.meaning = QStringLiteral("write frame, block %1").arg(block);
    } else {
        line.meaning = QStringLiteral("frame");
    }
    return line;
}

// A request for another block means the session has given up waiting for the earlier
// ones; a secret block's answer may still come, so those stay until it has.
void LineAnnotator::readRequested(int block) {
    std::erase_if(pending_, [block](int b) { return b != block && !blockIsSecret(b); });
    if (pending_.empty() && !unknownDue_) {
        // Nothing can be on its way: what was assembled so far is noise.
        reply_.clear();
        aligned_ = true;
    }
    pending_.push_back(block);
    if (pending_.size() > kPendingBound) {
        if (blockIsSecret(pending_.front())) unknownDue_ = true;
        pending_.pop_front();
    }
}

void LineAnnotator::resetNotice() {
    // The module started again: it answers nothing asked before.
    pending_.clear();
    unknownDue_ = false;
    reply_.clear();
    aligned_ = true;
}

bool LineAnnotator::secretPossible() const {
    if (unknownDue_ || pending_.empty() || !aligned_) return true;
    return std::any_of(pending_.begin(), pending_.end(), [](int b) { return blockIsSecret(b); });
}

// A reply's first byte and the count after it are no part of a value. Where the reply
// starts is unknown, or nothing asked for one: everything may be.
qsizetype LineAnnotator::hiddenFrom() const {
    return aligned_ && !pending_.empty() ? 2 : 0;
}

// A 0xA4 in the middle of a reply is a value byte where a value stands (a sense time
// of 164); anywhere else, and when nothing asked for a reply, it is a reset notice. In
// doubt about a secret it is a value, and hidden.
bool LineAnnotator::resetIsValue() const {
    if (reply_.isEmpty() || (pending_.empty() && !unknownDue_)) return false;
    if (secretPossible()) return true;
    const int block = pending_.front();
    const qsizetype mark = reply_.startsWith(frames::kLeadingMark) ? 1 : 0;
    const qsizetype at = reply_.size() - mark; // the position the byte would take, c1 at 0
    if (block < 1 || block > kBlockCount) return at == 1;
    switch (zuvori::block(block).shape) {
    case Shape::OneByte:
        return at == 1;
    case Shape::TwoMasks:
        return at == 1 || at == 2;
    case Shape::Identity:
        return at >= 1 && at <= 6;
    case Shape::CountedText:
        return at == 1 || (at >= 2 && at < 2 + byteAt(reply_, mark + 1));
    }
    return false;
}

QString LineAnnotator::candidates() const {
    QStringList names;
    for (int block : pending_)
        if (!names.contains(blockName(block))) names << blockName(block);
    if (unknownDue_) names << QStringLiteral("an earlier request");
    return names.join(QStringLiteral(" or "));
}

QString LineAnnotator::replyMeaning() const {
    if (pending_.empty() && !unknownDue_) return QStringLiteral("reply no request asked for (not shown)");
    const QByteArray body = reply_.startsWith(frames::kLeadingMark) ? reply_.mid(1) : reply_;
    const int block = pending_.empty() ? -1 : pending_.front();
    if (!secretPossible()) {
        const QString value = replyValue(block, body);
        return QStringLiteral("reply, ") + blockName(block) + (value.isEmpty() ? QString() : ": " + value);
    }
    const bool oneSecretBlock = aligned_ && !unknownDue_ &&
                                std::all_of(pending_.begin(), pending_.end(),
                                            [block](int b) { return b == block && blockIsSecret(b); });
    if (oneSecretBlock) return QStringLiteral("reply, ") + blockName(block) + ": " + replyValue(block, body);
    return QStringLiteral("reply, ") + candidates() + QStringLiteral(" (not shown: it may be a secret)");
}

QString LineAnnotator::partMeaning() const {
    if (pending_.empty() && !unknownDue_) return QStringLiteral("bytes");
    return QStringLiteral("part of the reply, ") + candidates();
}

void LineAnnotator::joinReply(const char* bytes, qsizetype count) {
    if (reply_.size() + count <= kReplyBound) {
        reply_.append(bytes, count);
        return;
    }
    // No reply is this long: where the next one starts is not known. The last byte stays,
    // as the "#" of a terminator may be.
    reply_ = QByteArray(1, bytes[count - 1]);
    aligned_ = false;
}

AnnotatedLine LineAnnotator::received(const QByteArray& chunk) {
    std::vector<bool> hidden(std::size_t(std::min(chunk.size(), kShownBytes)), false);
    QStringList meanings;
    int acknowledgements = 0;
    const auto noteAcknowledgements = [&] {
        if (acknowledgements == 1) meanings << QStringLiteral("acknowledgement");
        if (acknowledgements > 1) meanings << QStringLiteral("%1 acknowledgements").arg(acknowledgements);
        acknowledgements = 0;
    };
    const char* data = chunk.constData();
    const qsizetype size = chunk.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (!reply_.isEmpty() && i >= kShownBytes && c != '\r' && c != frames::kResetNotice) {
            // Past what is shown, the bytes up to the next that may end or break the reply
            // go in at once.
            qsizetype next = i;
            while (next < size && data[next] != '\r' && data[next] != frames::kResetNotice)
                ++next;
            joinReply(data + i, next - i);
            i = next - 1;
            continue;
        }
        if (reply_.isEmpty()) {
            if (c == frames::kWriteAck) {
                ++acknowledgements;
                continue;
            }
            noteAcknowledgements();
            if (c == frames::kProgramConfirmation && pending_.empty()) {
                meanings << QStringLiteral("program-mode confirmation");
                continue;
            }
        }
        if (c == frames::kResetNotice && !resetIsValue()) {
            if (!reply_.isEmpty()) meanings << partMeaning();
            resetNotice();
            meanings << QStringLiteral("reset notice");
            continue;
        }
        const bool hide = secretPossible() && reply_.size() >= hiddenFrom();
        if (hide && i < kShownBytes) hidden[std::size_t(i)] = true;
        const bool ends = c == '\r' && reply_.endsWith('#');
        if (!ends) {
            joinReply(&c, 1);
            continue;
        }
        reply_.append(c);
        // The terminator is no secret.
        for (qsizetype at = std::max<qsizetype>(0, i - 1); at <= i && at < kShownBytes; ++at)
            hidden[std::size_t(at)] = false;
        meanings << replyMeaning();
        if (!pending_.empty()) pending_.pop_front();
        reply_.clear();
        aligned_ = true;
    }
    noteAcknowledgements();
    if (!reply_.isEmpty()) meanings << partMeaning();
    AnnotatedLine line = shown(chunk, hidden);
    // A flood of replies names its first few.
    if (meanings.size() > 3) {
        const qsizetype rest = meanings.size() - 3;
        meanings = meanings.mid(0, 3);
        meanings << QStringLiteral("%1 more").arg(rest);
    }
    line.meaning = meanings.join(QStringLiteral("; "));
    return line;
}

} // namespace zuvori
