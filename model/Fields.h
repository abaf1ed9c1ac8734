#pragma once

#include <QString>
#include <array>

namespace zuvori {

// The window's parameter text boxes. The controls are the data model: a Field names
// the box that holds a value; there is no parameter object apart from it.
enum class Field {
    GSMnum,
    GSMnum_text,
    Sys,
    RF,
    Obj,
    Test,
    Rele,
    OPsense,
    CLsense,
    ALsense,
    RSsense,
    ACTRsense,
    ACsense,
    GSMnum_3,
    GSMnum_4,
    SRV,
    APN,
    APNun,
    APNps,
    RingTime,
};

inline constexpr int kFieldCount = 20;

struct FieldInfo {
    Field field;
    const char* objectName;   // design name of the text box
    const char* labelName;    // design name of the label that names it
    const char* labelCaption; // what the label shows
    const char* defaultText;  // shown before anything is read
    int maxLength;            // what the operator can type
};

const FieldInfo& fieldInfo(Field field);
const std::array<FieldInfo, kFieldCount>& allFields();

// The sixteen boxes locked and unlocked with the program-mode buttons, in the order
// start-up disables them (`txRingTime` comes after the buttons there).
inline constexpr std::array<Field, 16> kProgramModeFields = {
    Field::Obj,         Field::RF,       Field::Sys,      Field::Test,      Field::Rele,    Field::OPsense,
    Field::CLsense,     Field::ALsense,  Field::RSsense,  Field::ACTRsense, Field::ACsense, Field::GSMnum,
    Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4, Field::RingTime,
};

// What "Clear" empties, in its order. Ring time, server count and GPRS texts stay.
inline constexpr std::array<Field, 15> kClearedFields = {
    Field::Obj,     Field::RF,      Field::Sys,         Field::Test,     Field::Rele,
    Field::OPsense, Field::CLsense, Field::ALsense,     Field::RSsense,  Field::ACTRsense,
    Field::ACsense, Field::GSMnum,  Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4,
};

} // namespace zuvori
