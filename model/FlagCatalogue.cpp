/*
 * Describes the sixteen SMS/ring flags, each one bit of the two bytes ParameterValues keeps as
 * flags9 and flags8, and reads or sets them by that place. The table is indexed by Flag.
 * Compile-time walks check its order, its names, and that the rows take the sixteen bit places
 * once each. flagRow and flagAt find a row by flag or by place, and flagSet and setFlag touch only
 * that row's bit.
 */
#include "model/FlagCatalogue.h"

#include <algorithm>

namespace zuvori {

namespace {
using U = FlagUse;
// Indexed by Flag: the order of the enum, which is the file's.
// clang-format off
constexpr std::array<FlagRow, kFlagCount> kFlags = {{
    //flag               byte bit  key             name                     tooltip                    record                        use
    {Flag::Gsm1Sms,      9,   4,   "gsm1Sms",      "GSM-1 for SMS",         "GSM-1 for SMS",           "GSM 1",                      U::NumberSms},
    {Flag::Gsm1Ring,     8,   7,   "gsm1Ring",     "GSM-1 for Ring",        "GSM-1 for Ring",          "GSM 1",                      U::NumberRing},
    {Flag::Gsm2Sms,      9,   5,   "gsm2Sms",      "GSM-2 for SMS",         "GSM-2 for SMS",           "GSM 2",                      U::NumberSms},
    {Flag::Gsm2Ring,     9,   0,   "gsm2Ring",     "GSM-2 for Ring",        "GSM-2 for Ring",          "GSM 2",                      U::NumberRing},
    {Flag::Gsm3Sms,      8,   5,   "gsm3Sms",      "GSM-3 for SMS",         "GSM-3 for SMS",           "GSM 3",                      U::NumberSms},
    {Flag::Gsm3Ring,     8,   3,   "gsm3Ring",     "GSM-3 for Ring",        "GSM-3 for Ring",          "GSM 3",                      U::NumberRing},
    {Flag::Gsm4Sms,      8,   6,   "gsm4Sms",      "GSM-4 for SMS",         "GSM-4 for SMS",           "GSM 4",                      U::NumberSms},
    {Flag::Gsm4Ring,     8,   4,   "gsm4Ring",     "GSM-4 for Ring",        "GSM-4 for Ring",          "GSM 4",                      U::NumberRing},
    {Flag::SmsAlarm,     9,   1,   "smsAlarm",     "SMS-AL",                "SMS-AL",                  "SMS on alarm (SMS-AL)",      U::Report},
    {Flag::SmsOpenClose, 8,   0,   "smsOpenClose", "SMS-OC",                "SMS-OC",                  "SMS on open/close (SMS-OC)", U::Report},
    {Flag::SmsAc,        9,   3,   "smsAc",        "SMS-AC",                "SMS-AC",                  "SMS on AC (SMS-AC)",         U::Report},
    {Flag::SmsBattery,   9,   2,   "smsBattery",   "SMS-BAT",               "SMS-BAT",                 "SMS on battery (SMS-BAT)",   U::Report},
    {Flag::SmsOutput,    9,   6,   "smsOutput",    "SMS-OUTPUT",            "SMS-OUTPUT",              "SMS on output (SMS-OUTPUT)", U::Report},
    {Flag::SmsStart,     9,   7,   "smsStart",     "SMS-START",             "SMS-START",               "SMS on start (SMS-START)",   U::Report},
    {Flag::RingVoice,    8,   2,   "ringVoice",    "RING mode (Voice/CSD)", "RING mode - (Voice/CSD)", "Ring by voice/CSD",          U::Report},
    {Flag::Gprs,         8,   1,   "gprs",         "GPRS/SMS mode",         "GPRS/SMS mode",           "GPRS/SMS mode",              U::Report},
}};
// clang-format on

constexpr bool indexedByEnum() {
    // Row i must carry the Flag whose value is i, so flagRow can index without a search.
    for (int i = 0; i < kFlagCount; ++i)
        if (static_cast<int>(kFlags[i].flag) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kFlags must have one row per enum Flag, in the order of the enum");

// Only the pointers are checked: a null name in any of the four text columns fails the build.
constexpr bool everyRowNamed() {
    for (const FlagRow& f : kFlags)
        if (!f.key || !f.name || !f.tooltip || !f.recordName) return false;
    return true;
}
static_assert(everyRowNamed(), "every flag needs a file key, a name, a tooltip and a record name");

// Two bytes of eight bits: each place holds exactly one flag.
constexpr bool everyBitOnce() {
    // With sixteen rows and each of the sixteen places held exactly once, no row can name another
    // byte or a bit outside 0..7.
    for (int byte : {9, 8})
        for (int bit = 0; bit < 8; ++bit)
            if (std::count_if(kFlags.begin(), kFlags.end(),
                              [byte, bit](const FlagRow& f) { return f.byte == byte && f.bit == bit; }) != 1)
                return false;
    return kFlagCount == 16;
}
static_assert(everyBitOnce(), "the flags must take each bit of bytes 9 and 8 exactly once");

// Any byte but 9 is flags8; the rows hold only 9 and 8, as everyBitOnce proves.
quint8& byteOf(ParameterValues& values, int byte) {
    return byte == 9 ? values.flags9 : values.flags8;
}
} // namespace

// Direct index: flag must not be Flag::Count.
const FlagRow& flagRow(Flag flag) {
    return kFlags[static_cast<int>(flag)];
}

const std::array<FlagRow, kFlagCount>& flagRows() {
    return kFlags;
}

// A linear search over the sixteen rows; a place outside bytes 9 and 8 or bits 0..7 falls through
// to the first row, so callers pass real places.
const FlagRow& flagAt(int byte, int bit) {
    for (const FlagRow& f : kFlags)
        if (f.byte == byte && f.bit == bit) return f;
    return kFlags.front(); // not reached: every place has its flag
}

// SmsAlarm is byte 9, bit 1: with flags9 at 0x02 it reads true, with 0xFD false.
bool flagSet(const ParameterValues& values, Flag flag) {
    const FlagRow& f = flagRow(flag);
    return ((f.byte == 9 ? values.flags9 : values.flags8) >> f.bit) & 1;
}

void setFlag(ParameterValues& values, Flag flag, bool on) {
    const FlagRow& f = flagRow(flag);
    // Gsm1Ring is byte 8, bit 7: the mask is 0x80. Setting ORs it in, clearing ANDs with its
    // complement, and the other seven bits stay as they were.
    const quint8 mask = quint8(1 << f.bit);
    quint8& byte = byteOf(values, f.byte);
    // ~mask is an int after promotion; the cast back to quint8 keeps the low eight bits.
    byte = on ? quint8(byte | mask) : quint8(byte & ~mask);
}

} // namespace zuvori
