#include "model/PayloadText.h"

namespace zuvori::payload {

namespace {
constexpr char kReplyEnd[] = "#\r";
}

QByteArray textBytes(const QString& text) {
    return text.toLatin1();
}

QString bytesText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QString withoutFill(QString text) {
    if (text.contains(QLatin1Char('F'))) text.chop(1);
    return text;
}

QByteArray countedValue(const QByteArray& reply) {
    const int count = reply.size() > 1 ? quint8(reply.at(1)) : 0;
    qsizetype end = reply.indexOf(kReplyEnd, 2 + count);
    if (end < 0) end = reply.size() - 2;
    return reply.mid(qMax<qsizetype>(0, end - count), count);
}

QByteArray countedText(const QString& text) {
    const QByteArray bytes = textBytes(text);
    // Longer texts cannot be typed (the longest box takes 28); a read can put at most
    // 255 characters into a box. The count byte holds what is sent.
    const QByteArray sent = bytes.left(255);
    return QByteArray(1, char(sent.size())) + sent;
}

} // namespace zuvori::payload
