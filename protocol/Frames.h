#pragma once

#include "model/ParameterCatalogue.h"

#include <QByteArray>
#include <QString>

namespace zuvori::frames {

// Bytes the tool sends. Frames carry no terminator, length or checksum.
inline constexpr char kProgramRequest = char(0x84);
inline constexpr char kActiveCommand = char(0xFA);
inline constexpr char kReadRequest = char(0xD2);
inline constexpr char kWriteFrame = char(0xE2);

// Bytes the module sends.
inline constexpr char kResetNotice = char(0xA4);
inline constexpr char kProgramConfirmation = char(0xC2);
inline constexpr char kWriteAck = '!';
inline constexpr char kLeadingMark = '&';
inline constexpr char kReplyEnd[] = "#\r";

// Block k travels as the character 0x30 + k; index 0 ("0") names no block.
char indexChar(int index);

QByteArray programRequest();
QByteArray activeCommand();
QByteArray readRequest(int index);
QByteArray writeFrame(int index, const QByteArray& payload);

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

// Total reply length of the fixed shapes (after a leading "&" is gone).
int fixedReplyLength(Shape shape);

} // namespace zuvori::frames
