/*
 * Holds the designed window's control tables: each Field's box object name, label name and
 * caption, plus the buttons, text boxes, labels, tick boxes, ring options and timers with their
 * TwipRect geometry. The field table is a constexpr array indexed by the Field enum, and a
 * static_assert rejects any other order. The other tables are function-local statics built on the
 * first call and returned by reference. On that first call the text-box, label and tick-box tables
 * are checked once, and qFatal stops the program when any parameter or flag has no control or more
 * than one.
 */
#include "ui/ControlCatalogue.h"

#include "model/ParameterCatalogue.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

namespace zuvori::catalogue {

namespace {
// Indexed by Field: the order of the enum.
constexpr std::array<FieldControl, kFieldCount> kFieldControls = {{
    {Field::GSMnum, "txGSMnum", "Label6", "GSM_1:"},
    {Field::GSMnum_text, "txGSMnum_text", "Label7", "GSM_2:"},
    {Field::Sys, "txSys", "Label1", "Sys:"},
    {Field::RF, "txRF", "Label3", "RF:"},
    {Field::Obj, "txObj", "Label2", "Obj:"},
    {Field::Test, "txTest", "Label5", "Test:"},
    {Field::Rele, "txRele", "Label8", "Output:"},
    {Field::OPsense, "txOPsense", "Label10", "Open:"},
    {Field::CLsense, "txCLsense", "Label9", "Close:"},
    {Field::ALsense, "txALsense", "Label12", "Alarm:"},
    {Field::RSsense, "txRSsense", "Label11", "Rest.:"},
    {Field::ACTRsense, "txACTRsense", "Label20", "AC-TR:"},
    {Field::ACsense, "txACsense", "Label19", "AC-OK:"},
    {Field::GSMnum_3, "txGSMnum_3", "Label14", "GSM_3:"},
    {Field::GSMnum_4, "txGSMnum_4", "Label13", "GSM_4:"},
    {Field::SRV, "txSRV", "Label21", "NumSRV:"},
    {Field::APN, "txAPN", "Label23", "APN:"},
    {Field::APNun, "txAPNun", "Label22", "User:"},
    {Field::APNps, "txAPNps", "Label24", "Pass:"},
    {Field::RingTime, "txRingTime", "Label26", "Ring Time:"},
}};

// Compile-time walk over the array; any entry out of enum order makes the static_assert below
// fail, which is what lets fieldControl index the array by the enum value.
constexpr bool indexedByEnum() {
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kFieldControls[i].field) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kFieldControls must follow the order of enum Field");

// Start-up check: every parameter or flag has exactly one control of a list.
template <typename Entry, typename Key, std::size_t N>
void oneEach(const std::vector<Entry>& entries, const std::array<Key, N>& keys, const char* list,
             const char* (*named)(Key)) {
    // For each key, counts the entries bound to it; the if constexpr picks the field member for
    // Field keys and the flag member for Flag keys, since the entry types carry different members.
    for (const Key& key : keys) {
        const auto count = std::count_if(entries.begin(), entries.end(), [&key](const Entry& entry) {
            if constexpr (std::is_same_v<Key, Field>)
                return entry.field == key;
            else
                return entry.flag == key;
        });
        // A count of 0 (a parameter with no control) or 2 (two controls writing one parameter)
        // aborts at start-up with the list's name and the key's name.
        if (count != 1) qFatal("%s: %s has %d controls, must have exactly one", list, named(key), int(count));
    }
}

// Name lookups used only to word the fatal start-up messages.
const char* fieldName(Field field) {
    return parameter(field).name;
}
const char* flagName(Flag flag) {
    return flagRow(flag).name;
}

// Every Field value from 0 to kFieldCount - 1; this takes the enum to run from zero without gaps.
std::array<Field, kFieldCount> allFields() {
    std::array<Field, kFieldCount> fields{};
    for (int i = 0; i < kFieldCount; ++i)
        fields[i] = Field(i);
    return fields;
}

std::array<Flag, kFlagCount> allFlags() {
    std::array<Flag, kFlagCount> flags{};
    for (int i = 0; i < kFlagCount; ++i)
        flags[i] = Flag(i);
    return flags;
}

// "Check9_4": the byte the flag travels in and its bit.
const char* flagBoxName(Flag flag) {
    // Built once, on the first call; because the array is static, the pointer returned below stays
    // valid for the whole run.
    static const std::array<QByteArray, kFlagCount> names = [] {
        std::array<QByteArray, kFlagCount> built;
        // A flag with no row in flagRows keeps an empty name here.
        for (const FlagRow& f : flagRows())
            built[std::size_t(f.flag)] =
                QByteArray("Check") + QByteArray::number(f.byte) + '_' + QByteArray::number(f.bit);
        return built;
    }();
    return names[std::size_t(flag)].constData();
}

// The default height of a one-line control: at(720, 720, 1950) gives {720, 720, 1950, 285}.
constexpr int kRowHeight = 285;
constexpr TwipRect at(int left, int top, int width, int height = kRowHeight) {
    return {left, top, width, height};
}
} // namespace

// A direct index by enum value, made valid by the static_assert above.
const FieldControl& fieldControl(Field field) {
    return kFieldControls[static_cast<int>(field)];
}

const std::array<FieldControl, kFieldCount>& fieldControls() {
    return kFieldControls;
}

// Command2 takes its place from kPortButton; the other buttons have fixed places in the right-hand
// column at left 4200.
const std::vector<ButtonEntry>& buttons() {
    static const std::vector<ButtonEntry> entries = {
        {"Command2", "RS", "OPEN COM Port", kPortButton},
        {"Command5", "Program", "Rpogram mode", at(4200, 30, 1110, 315)},
        {"Command6", "Active", "Active mode", at(4200, 375, 1110, 315)},
        {"Command3", "Read par.", "Read parameters from module", at(4200, 1050, 1110, 330)},
        {"Command4", "Write par.", "Write parameters to module", at(4200, 1770, 1110, 330)},
        {"Command1", "Clear", "Clear parameters", at(4200, 3930, 1110, 330), false, false},
    };
    return entries;
}

const std::vector<TextEntry>& textBoxes() {
    using B = Background;
    // A box bound to a parameter leaves its name, preset text and length limit null or zero;
    // server boxes belong to no Field and carry their own name, preset text, maximum length and
    // the Border background.
    const auto param = [](Field f, const char* tooltip, TwipRect g, B bg = B::Default) {
        return TextEntry{f, nullptr, nullptr, 0, tooltip, g, bg};
    };
    const auto server = [](const char* name, const char* text, int max, const char* tooltip, TwipRect g) {
        return TextEntry{std::nullopt, name, text, max, tooltip, g, B::Border, false};
    };
    // Entries with no Field (txSource and the server boxes) are not counted by the check below.
    static const std::vector<TextEntry> entries = {
        {std::nullopt, "txSource", "1", 1, nullptr, at(3000, 0, 300), B::Default, false, false},
        param(Field::GSMnum, "18 digits for GSM1 - 359000000000", at(720, 720, 1950)),
        param(Field::GSMnum_text, "18 digits for GSM2 - 359000000000", at(720, 1080, 1950)),
        param(Field::GSMnum_3, nullptr, at(720, 1440, 1950)),
        param(Field::GSMnum_4, nullptr, at(720, 1800, 1950)),
        param(Field::RingTime, "Ring Tme: (2...9)x10 sec.", at(945, 2160, 300), B::Green),
        param(Field::Sys, "Number fo Central station : 0...7", at(480, 2520, 300)),
        param(Field::Obj, "Object number - 1 ... 8000", at(1290, 2520, 570)),
        param(Field::ALsense, "Alarm sense: (2...250)x0.1 sec.", at(2565, 2520, 465), B::Green),
        param(Field::RSsense, "Rest. sense: (2...250)x0.1 sec.", at(3705, 2520, 465), B::Green),
        param(Field::RF, "Radio format - 0,1,2", at(480, 2880, 300)),
        param(Field::Test, "Test period : 0...240", at(1290, 2880, 570)),
        param(Field::CLsense, "Close sense: (2...250)x0.1 sec.", at(2565, 2880, 465), B::Green),
        param(Field::OPsense, "Open sense: (2...250)x0.1 sec.", at(3705, 2880, 465), B::Green),
        param(Field::Rele, "Output period - 0 ... 240 , 250", at(720, 3240, 465)),
        param(Field::ACTRsense, "AC-TROBLE sense: (5...250)x0.1 sec.", at(2565, 3240, 465), B::Green),
        param(Field::ACsense, "AC-OK sense: (5...250)x0.1 sec.", at(3705, 3240, 465), B::Green),
        server("txtIP_1", "000.000.000.000", 15, "SRV_1 : IP address - 000.000.000.000", at(660, 4080, 1410)),
        server("txtPort_1", "00000", 5, "SRV_1 : IP port - 00000", at(2085, 4080, 585)),
        server("txtIP_3", "000.000.000.000", 15, "SRV_3 : IP address - 000.000.000.000",
               at(3330, 4080, 1410)),
        server("txtPort_3", "00000", 5, "SRV_3 : IP port - 00000", at(4755, 4080, 585)),
        server("txtIP_2", "000.000.000.000", 15, "SRV_2 : IP address - 000.000.000.000", at(660, 4440, 1410)),
        server("txtPort_2", "00000", 5, "SRV_2 : IP port - 00000", at(2085, 4440, 585)),
        server("txtIP_4", "000.000.000.000", 15, "SRV_4 : IP address - 000.000.000.000",
               at(3330, 4440, 1410)),
        server("txtPort_4", "00000", 5, "SRV_4 : IP port - 00000", at(4755, 4440, 585)),
        param(Field::APN, "28 char for APN", at(660, 4920, 4650), B::Green),
        param(Field::APNun, "14 char for User name", at(660, 5280, 1995), B::Green),
        param(Field::APNps, "14 char for Password", at(3330, 5280, 1980), B::Green),
        param(Field::SRV, "Number of Servers - 0 ... 4", at(5010, 5760, 300)),
    };
    // The comma expression runs the check once, when the static is first set up, and then yields
    // true for the flag.
    static const bool checked = (oneEach(entries, allFields(), "text boxes", fieldName), true);
    Q_UNUSED(checked);
    return entries;
}

const std::vector<LabelEntry>& labels() {
    // A parameter's label takes its name and caption from fieldControl, and its buddy is the
    // field's box name, so label and box cannot disagree.
    const auto param = [](Field f, TwipRect g) {
        const FieldControl& control = fieldControl(f);
        return LabelEntry{control.labelName, control.labelCaption, g, control.objectName};
    };
    // Label27 has no buddy, while the server labels and the GSM operator label point at controls
    // that are not parameter boxes.
    static const std::vector<LabelEntry> entries = {
        {"Label4", "Source:", at(2400, 0, 570), "txSource", false},
        param(Field::GSMnum, at(0, 720, 690)),
        param(Field::GSMnum_text, at(0, 1080, 690)),
        param(Field::GSMnum_3, at(0, 1440, 690)),
        param(Field::GSMnum_4, at(0, 1800, 690)),
        param(Field::RingTime, at(0, 2160, 915)),
        {"Label27", "x10 sec.", at(1275, 2160, 780), nullptr},
        param(Field::Sys, at(0, 2520, 450)),
        param(Field::Obj, at(840, 2520, 450)),
        param(Field::ALsense, at(1920, 2520, 630)),
        param(Field::RSsense, at(3090, 2520, 600)),
        param(Field::RF, at(0, 2880, 450)),
        param(Field::Test, at(840, 2880, 450)),
        param(Field::CLsense, at(1920, 2880, 630)),
        param(Field::OPsense, at(3090, 2880, 600)),
        param(Field::Rele, at(0, 3240, 690)),
        param(Field::ACTRsense, at(1920, 3240, 630)),
        param(Field::ACsense, at(3090, 3240, 600)),
        {"Label18", "SRV_1:", at(0, 4080, 630), "txtIP_1"},
        {"Label15", "SRV_3:", at(2700, 4080, 630), "txtIP_3"},
        {"Label17", "SRV_2:", at(0, 4440, 630), "txtIP_2"},
        {"Label16", "SRV_4:", at(2700, 4440, 630), "txtIP_4"},
        param(Field::APN, at(0, 4920, 630)),
        param(Field::APNun, at(0, 5280, 630)),
        param(Field::APNps, at(2700, 5280, 630)),
        {"Label25", "GSM operator:", at(0, 5760, 1275), "Combo1"},
        param(Field::SRV, at(4260, 5760, 720)),
    };
    // Each Field's box name must appear as the buddy of exactly one label; qstrcmp compares the C
    // strings, and entries with a null buddy are skipped before it is reached.
    static const bool checked = [] {
        for (Field field : allFields())
            if (std::count_if(entries.begin(), entries.end(), [field](const LabelEntry& entry) {
                    return entry.buddy && qstrcmp(entry.buddy, fieldControl(field).objectName) == 0;
                }) != 1)
                qFatal("labels: %s must have exactly one label", fieldName(field));
        return true;
    }();
    Q_UNUSED(checked);
    return entries;
}

const std::vector<CheckEntry>& checkBoxes() {
    // A flag's box takes its object name from flagBoxName and its tooltip from flagRow; the flag
    // itself is stored last so the check below can count it.
    const auto flag = [](Flag f, const char* caption, bool ticked, TwipRect g, bool green = false) {
        return CheckEntry{flagBoxName(f), caption, flagRow(f).tooltip, ticked, g, green, f};
    };
    // Check10 is bound to no flag, so the one-control-per-flag check leaves it out.
    static const std::vector<CheckEntry> entries = {
        flag(Flag::SmsOpenClose, "OC", false, at(4245, 2880, 1065)),
        flag(Flag::Gprs, "GPRS", true, at(3345, 5760, 900)),
        flag(Flag::RingVoice, "Voice", false, at(4200, 720, 1110), true),
        flag(Flag::Gsm3Ring, "RING", false, at(3450, 1440, 735)),
        flag(Flag::Gsm4Ring, "RING", false, at(3450, 1800, 735)),
        flag(Flag::Gsm3Sms, "SMS", false, at(2730, 1440, 705)),
        flag(Flag::Gsm4Sms, "SMS", false, at(2730, 1800, 705)),
        flag(Flag::Gsm1Ring, "RING", false, at(3450, 720, 735)),
        flag(Flag::Gsm2Ring, "RING", false, at(3450, 1080, 735)),
        flag(Flag::SmsAlarm, "AL", false, at(4245, 2520, 1065)),
        flag(Flag::SmsBattery, "BAT", false, at(4245, 3600, 1065)),
        flag(Flag::SmsAc, "AC", false, at(4245, 3240, 1065)),
        flag(Flag::Gsm1Sms, "SMS", false, at(2730, 720, 705)),
        flag(Flag::Gsm2Sms, "SMS", false, at(2730, 1080, 705)),
        flag(Flag::SmsOutput, "OUT", true, at(1230, 3240, 660)),
        flag(Flag::SmsStart, "START", true, at(2565, 3600, 1065)),
        {"Check10", "SMS-OUTPUT REVERSE", "SMS-OUTPUT REVERSE", false, at(0, 3600, 2520)},
    };
    // Every Flag must be carried by exactly one tick box, or the start-up stops here.
    static const bool checked = (oneEach(entries, allFlags(), "tick boxes", flagName), true);
    Q_UNUSED(checked);
    return entries;
}

// The two ring options, the first one ticked at the start; neither is bound to a flag, so no check
// runs over this table.
const std::vector<CheckEntry>& ringOptions() {
    static const std::vector<CheckEntry> entries = {
        {"Option1_0", "RING-ALARM", "Ring GSM in ALARM", true, at(2070, 2160, 1530)},
        {"Option1_1", "RING-RESTORE", "Ring GSM in RESTORE", false, at(3615, 2160, 1695)},
    };
    return entries;
}

// Each designed timer name is tied to its SessionTimer role.
const std::vector<TimerEntry>& timers() {
    static const std::vector<TimerEntry> entries = {
        {"Timer1", SessionTimer::ReadRequest},
        {"Timer2", SessionTimer::ResetWindow},
        {"Timer3", SessionTimer::WritePace},
    };
    return entries;
}

} // namespace zuvori::catalogue
