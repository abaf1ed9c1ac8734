#pragma once

#include "model/ParameterValues.h"

#include <QString>
#include <array>

namespace zuvori {

// The sixteen SMS/ring flags of block 5, in the order a configuration file lists them.
enum class Flag {
    Gsm1Sms,
    Gsm1Ring,
    Gsm2Sms,
    Gsm2Ring,
    Gsm3Sms,
    Gsm3Ring,
    Gsm4Sms,
    Gsm4Ring,
    SmsAlarm,
    SmsOpenClose,
    SmsAc,
    SmsBattery,
    SmsOutput,
    SmsStart,
    RingVoice,
    Gprs,
    Count, // not a flag: how many there are
};

inline constexpr int kFlagCount = static_cast<int>(Flag::Count);

// How the customer's record shows a flag: in the table of the four numbers (its SMS or
// its ring column) or as a report or mode of its own.
enum class FlagUse { NumberSms, NumberRing, Report };

// One flag, everything about it in one row.
struct FlagRow {
    Flag flag;
    int byte;               // 9: the first byte of block 5 (Check9), 8: the second (Check8)
    int bit;                // 0..7
    const char* key;        // in a configuration file, under "flags"
    const char* name;       // in differences and messages
    const char* tooltip;    // of its tick box
    const char* recordName; // on the record: its number's row, or the report's line
    FlagUse use;
};

const FlagRow& flagRow(Flag flag);
const std::array<FlagRow, kFlagCount>& flagRows();
// The flag at `bit` of `byte` (9 or 8); every one of the sixteen places has one.
const FlagRow& flagAt(int byte, int bit);

bool flagSet(const ParameterValues& values, Flag flag);
void setFlag(ParameterValues& values, Flag flag, bool on);

} // namespace zuvori
