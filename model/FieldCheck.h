#pragma once

#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"

#include <QString>
#include <optional>

namespace zuvori {

// The outcome of one check on a field's text.
struct CheckResult {
    bool wellFormed = false; // the text has the field's form at all: its label may turn normal
    bool passed = false;
    std::optional<qint64> value;    // the converted value, for the number fields
    std::optional<QString> rewrite; // what the box shows once passed, when that differs
};

CheckResult checkField(const FieldCheck& check, const QString& text);

// Why a text failed its check, naming the field and what it allows:
// "Obj: 8001 is outside 1 to 8000".
QString checkFailure(const FieldCheck& check, const QString& text);

// The values as a write sends them: every value that passes its check rewritten as the
// check rewrites it (the object number in four digits, phone numbers without blanks
// around them); the others as they stand.
ParameterValues asWritten(const ParameterValues& values);

// The object number as the module stores it: four digits, leading zeros.
QString fourDigits(qint64 value);

// A phone number as the module dials it: digits with an optional leading "+", blanks
// around it dropped.
bool isPhoneNumber(const QString& text);

// The first character of a text that cannot go to the module as typed: one with no
// single byte, a control character, or a byte the module itself uses as its reset
// notice (0xA4) or program-mode confirmation (0xC2). (A reply reads such a character
// back as a value; the texts keep them out as the configuration file's rules do.)
std::optional<char32_t> unsendableCharacter(const QString& text);

// A byte the module itself sends as its reset notice (0xA4) or program-mode
// confirmation (0xC2).
bool isSignalByte(int value);

// How the operator is told about such a character: "the character "і" (U+0456)".
QString describeCharacter(char32_t character);

} // namespace zuvori
