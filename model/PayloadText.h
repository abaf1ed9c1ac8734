#pragma once

#include <QByteArray>
#include <QString>

namespace zuvori::payload {

// Texts map one character to one byte (codes 0..255) both ways; a character with no
// single byte goes out as "?".
QByteArray textBytes(const QString& text);
QString bytesText(const QByteArray& bytes);

// Phone numbers may come back padded with "F": one trailing character goes.
QString withoutFill(QString text);

// A counted text payload: the byte count, then the bytes.
QByteArray countedText(const QString& text);
// The N value bytes of a complete counted reply (leading "&" gone): the N bytes before
// the first terminator that can follow them. Bytes after that terminator, such as the
// start of a second answer that came in the same burst, are not part of it.
QByteArray countedValue(const QByteArray& reply);

} // namespace zuvori::payload
