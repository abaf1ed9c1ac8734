#pragma once

#include "model/Fields.h"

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

// What holds a block's value in the window.
enum class Holder {
    TextBox,       // one text box, named by Block::field
    Identity,      // txSys, txRF, txObj
    Masks,         // Check9(0..7), Check8(0..7)
    RingMode,      // Option1(0..1), through ringModeValue
    OutputReverse, // Check10, through outputReverseValue
};

inline constexpr int kBlockCount = 21;

struct Block {
    int index; // 1..21; travels as the character 0x30 + index
    Shape shape;
    Holder holder;
    std::optional<Field> field; // the text box, for Holder::TextBox
    bool phoneNumber;           // read back with fill removal; checked for being numeric only
};

// Block k (1..21). Read and write share this numbering.
const Block& block(int index);

// Conversion width of a checked field's value.
enum class Width { None, Byte, Int16, Int32 };

// One range check of the write command. A phone number (Width::None) only has to be
// numeric; the others are converted to the width and compared, bounds inclusive.
struct FieldCheck {
    Field field;
    Width width;
    int min;
    int max;
    int alsoAllowed;        // one value accepted outside min..max (250 for the output period), or -1
    bool rewriteFourDigits; // the object number is written back with leading zeros
};

// The seventeen checks of "Write par.", in the order they run: GSM numbers first.
const std::array<FieldCheck, 17>& fieldChecks();

// The check that guards a field, if it has one (the GPRS texts have none).
const FieldCheck* checkFor(Field field);

} // namespace zuvori
