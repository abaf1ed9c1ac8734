#pragma once

#include "model/ParameterCatalogue.h"
#include "model/PayloadText.h"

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

// The payload texts, under the names the frames code has always used.
using payload::bytesText;
using payload::countedText;
using payload::countedValue;
using payload::textBytes;
using payload::withoutFill;

// Total reply length of the fixed shapes (after a leading "&" is gone).
int fixedReplyLength(Shape shape);

} // namespace zuvori::frames
