#include "model/ParameterCatalogue.h"

#include <algorithm>

namespace zuvori {

namespace {
constexpr bool kLocked = true, kFree = false;
constexpr bool kEmptied = true, kKept = false;
constexpr bool kSecret = true, kShown = false;
// The window states tenths of a second for the sense times and tens of seconds for the
// ring time. What the test and output periods count in is the module's own business:
// the tool states no unit for them rather than guess one on a customer's record.
constexpr Unit kNone{"", 0}, kTenthSecond{"s", 1}, kTenSeconds{"s", 100};

// Indexed by Field: the order of the enum. "check" is the field's place among the
// checks of "Write par." (0: none); "program": locked until the module confirms program
// mode; "Clear": emptied by "Clear"; "unit": what the number counts in; "secret": shown
// to nobody but in its field and the file.
// clang-format off
constexpr std::array<Parameter, kFieldCount> kParameters = {{
    //field                name          default  max  block  check  width          min  max    also  4 digits  program   Clear      unit          secret
    {Field::GSMnum,       "GSM_1",      "359",   18,  1,     1,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::GSMnum_text,  "GSM_2",      "359",   18,  2,     2,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Sys,          "Sys",        "1",     1,   3,     5,     Width::Byte,   0,   7,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::RF,           "RF",         "1",     1,   3,     7,     Width::Byte,   0,   2,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Obj,          "Obj",        "0001",  4,   3,     6,     Width::Int32,  1,   8000,  -1,   true,     kLocked,  kEmptied,  kNone,        kShown},
    {Field::Test,         "Test",       "2",     3,   4,     8,     Width::Int16,  0,   240,   -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Rele,         "Output",     "0",     3,   6,     15,    Width::Int16,  0,   240,   250,  false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::OPsense,      "Open",       "2",     3,   7,     12,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::CLsense,      "Close",      "2",     3,   8,     11,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ALsense,      "Alarm",      "2",     3,   9,     9,     Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::RSsense,      "Rest.",      "2",     3,   10,    10,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ACTRsense,    "AC-TR",      "5",     3,   11,    13,    Width::Int16,  5,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ACsense,      "AC-OK",      "5",     3,   12,    14,    Width::Int16,  5,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::GSMnum_3,     "GSM_3",      "359",   18,  13,    3,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::GSMnum_4,     "GSM_4",      "359",   18,  14,    4,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::SRV,          "NumSRV",     "4",     1,   15,    16,    Width::Byte,   0,   4,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APN,          "APN",        "",      28,  16,    0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APNun,        "User",       "",      13,  17,    0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APNps,        "Pass",       "",      13,  18,    0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kSecret},
    {Field::RingTime,     "Ring Time",  "2",     1,   19,    17,    Width::Byte,   2,   9,     -1,   false,    kLocked,  kKept,     kTenSeconds,  kShown},
}};
// clang-format on

constexpr bool indexedByEnum() {
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kParameters[i].field) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kParameters must follow the order of enum Field");

Block fieldBlock(const Parameter& p) {
    const bool counted = p.width == Width::None; // phone numbers and the GPRS texts
    return {p.block, counted ? Shape::CountedText : Shape::OneByte, Holder::TextBox, p.field,
            counted && p.checkOrder > 0};
}

// The blocks of the text fields come from their rows; the other four are these.
std::array<Block, kBlockCount> buildBlocks() {
    std::array<Block, kBlockCount> blocks{};
    blocks[3 - 1] = {3, Shape::Identity, Holder::Identity, std::nullopt, false};
    blocks[5 - 1] = {5, Shape::TwoMasks, Holder::Masks, std::nullopt, false};
    blocks[20 - 1] = {20, Shape::OneByte, Holder::RingMode, std::nullopt, false};
    blocks[21 - 1] = {21, Shape::OneByte, Holder::OutputReverse, std::nullopt, false};
    for (const Parameter& p : kParameters)
        if (p.block != 3) blocks[p.block - 1] = fieldBlock(p);
    return blocks;
}

std::array<FieldCheck, 17> buildChecks() {
    std::array<FieldCheck, 17> checks{};
    for (const Parameter& p : kParameters)
        if (p.checkOrder > 0)
            checks[p.checkOrder - 1] = {p.field, p.width, p.min, p.max, p.alsoAllowed, p.rewriteFourDigits};
    return checks;
}
} // namespace

const Parameter& parameter(Field field) {
    return kParameters[static_cast<int>(field)];
}

const std::array<Parameter, kFieldCount>& parameters() {
    return kParameters;
}

const Block& block(int index) {
    static const std::array<Block, kBlockCount> blocks = buildBlocks();
    return blocks.at(static_cast<std::size_t>(index - 1));
}

const std::array<FieldCheck, 17>& fieldChecks() {
    static const std::array<FieldCheck, 17> checks = buildChecks();
    return checks;
}

const FieldCheck* checkFor(Field field) {
    for (const auto& check : fieldChecks())
        if (check.field == field) return &check;
    return nullptr;
}

bool blockIsSecret(int index) {
    for (const Parameter& p : kParameters)
        if (p.block == index && p.secret) return true;
    return false;
}

QString parameterName(Field field) {
    return QString::fromLatin1(parameter(field).name);
}

} // namespace zuvori
