#pragma once

#include "model/Fields.h"

#include <QString>
#include <array>
#include <optional>
#include <span>

namespace zuvori {

// How a block's value travels: the write payload and, with the same name, the read reply.
enum class Shape {
    CountedText, // length byte N, then N characters
    Identity,    // station digit, radio-format digit, four-digit object number
    OneByte,     // the value as one raw byte
    TwoMasks,    // the Check9 bits, then the Check8 bits
};

// What holds a block's value: its text fields (one, or several side by side), or one
// setting that is ticked or chosen.
enum class Holder {
    Fields,        // fieldsOfBlock(k), each at its place in the payload
    Masks,         // the SMS/ring flags (model/FlagCatalogue)
    RingMode,      // the ring option
    OutputReverse, // the output-reverse tick
};

// The module's blocks, 1..21; the parameter table and the settings table cover each
// exactly once (checked where the tables are).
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

// Where a text parameter stands in its block's payload. `length` 0: it is the block's
// whole value (a counted text, or one byte); otherwise it is `length` characters from
// byte `from`, beside the block's other fields.
struct BytePlace {
    int from;
    int length;
};

// The groups of the customer's record, each a table of its own.
enum class RecordGroup { Identity, Times, Gprs };

// Where the record lists a parameter: its group and its place there, 1, 2, ...
struct RecordPlace {
    RecordGroup group;
    int order;
};

// One text parameter, everything about it in one row.
struct Parameter {
    Field field;
    const char* key;        // in a configuration file ("apnPassword")
    int filePlace;          // its place among the file's parameter keys, 1..kFieldCount
    const char* name;       // as the operator knows it: boxes, messages, differences
    const char* recordName; // on the customer's record ("Object number")
    RecordPlace record;
    // The word the line monitor puts before it inside a reply of a block it shares with
    // other fields ("object 0042"); nullptr for a field alone in its block.
    const char* monitorName;
    const char* defaultText; // shown before anything is read
    int maxLength;           // what the operator can type
    int block;               // the block that carries it, 1..kBlockCount
    BytePlace place;
    // Its place among the range checks of "Write par.", 1..kCheckCount; 0: none (the GPRS
    // texts, which only have to be sendable as they stand).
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

// A block that carries no text field holds one setting, ticked or chosen.
struct Setting {
    Holder holder;
    int block;
    Shape shape;
    const char* key;        // in a configuration file
    const char* name;       // in differences and messages, as its control is named
    const char* changeName; // in the list of unwritten changes
    const char* recordName; // on the customer's record
};

// The three settings: the SMS/ring flags, the ring mode, the output reverse.
std::span<const Setting> settings();
// The setting block k holds; none for a block of text fields.
const Setting* blockSetting(int index);
// The row of a setting's holder (Masks, RingMode or OutputReverse).
const Setting& setting(Holder holder);

struct Block {
    int index; // 1..kBlockCount; travels as the character 0x30 + index
    Shape shape;
    Holder holder;
    std::optional<Field> field; // the block's only text field, when it has exactly one
    bool phoneNumber;           // read back with fill removal
};

// Block k (1..kBlockCount). Read and write share this numbering.
const Block& block(int index);

// The text fields block k carries, in the order of their places in its payload; none
// for a block that holds a setting.
std::span<const Field> fieldsOfBlock(int index);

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

// The checks of "Write par.", in the order they run: GSM numbers first. The parameter
// table gives each its place (checked where the table is).
inline constexpr int kCheckCount = 17;
const std::array<FieldCheck, kCheckCount>& fieldChecks();

// The check that guards a field, if it has one (the GPRS texts have none).
const FieldCheck* checkFor(Field field);

// Whether block k (1..21) carries a secret parameter; any other number carries none.
bool blockIsSecret(int index);

// The parameter's name as the operator knows it.
QString parameterName(Field field);

// The text parameters in the order a configuration file lists them.
const std::array<Field, kFieldCount>& fieldsInFileOrder();

} // namespace zuvori
