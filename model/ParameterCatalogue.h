#pragma once

#include "model/Fields.h"

#include <QString>
#include <array>
#include <optional>

namespace zuvori {

// How a block's value travels: the write payload and, with the same name, the read reply.
enum class Shape {
    CountedText, // length byte N, then N characters
    Identity,    // station digit, radio-format digit, four-digit object number
    OneByte,     // the value as one raw byte
    TwoMasks,    // the Check9 bits, then the Check8 bits
};

// What holds a block's value.
enum class Holder {
    TextBox,       // one text field, the one whose block it is
    Identity,      // Sys, RF and Obj together
    Masks,         // the SMS/ring flags
    RingMode,      // the ring option
    OutputReverse, // the output-reverse tick
};

inline constexpr int kBlockCount = 21;

// Conversion width of a checked field's value; None: a phone number, which only has to
// be digits.
enum class Width { None, Byte, Int16, Int32 };

// How a parameter's number counts: one step of it is `tenths` tenths of `symbol`
// (a sense time of 25 is 2.5 s). No symbol: a number, a text or a phone number.
struct Unit {
    const char* symbol;
    int tenths;
};

// One text parameter, everything about it in one row.
struct Parameter {
    Field field;
    const char* name;        // as the operator knows it, in boxes and lists of differences
    const char* defaultText; // shown before anything is read
    int maxLength;           // what the operator can type
    int block;               // the block that carries it, 1..21
    // Its place among the range checks of "Write par.", 1..17; 0: none (the GPRS texts,
    // which only have to be sendable as they stand).
    int checkOrder;
    Width width;
    int min; // bounds inclusive
    int max;
    int alsoAllowed;        // one value accepted outside min..max (250 for the output period), or -1
    bool rewriteFourDigits; // the object number is written back with leading zeros
    bool lockedOutsideProgramMode;
    bool emptiedByClear;
    Unit unit;   // what min..max count in; `alsoAllowed` is a setting of its own, not a quantity
    bool secret; // never shown where others may read it: only whether it is set
};

const Parameter& parameter(Field field);
const std::array<Parameter, kFieldCount>& parameters();

struct Block {
    int index; // 1..21; travels as the character 0x30 + index
    Shape shape;
    Holder holder;
    std::optional<Field> field; // the text field, for Holder::TextBox
    bool phoneNumber;           // read back with fill removal
};

// Block k (1..21). Read and write share this numbering.
const Block& block(int index);

// One range check of the write command. A phone number (Width::None) only has to be
// numeric; the others are converted to the width and compared, bounds inclusive.
struct FieldCheck {
    Field field;
    Width width;
    int min;
    int max;
    int alsoAllowed;
    bool rewriteFourDigits;
};

// The seventeen checks of "Write par.", in the order they run: GSM numbers first.
const std::array<FieldCheck, 17>& fieldChecks();

// The check that guards a field, if it has one (the GPRS texts have none).
const FieldCheck* checkFor(Field field);

// Whether block k (1..21) carries a secret parameter; any other number carries none.
bool blockIsSecret(int index);

// The parameter's name as the operator knows it.
QString parameterName(Field field);

} // namespace zuvori
