#include "ui/ControlCatalogue.h"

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

constexpr bool indexedByEnum() {
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kFieldControls[i].field) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kFieldControls must follow the order of enum Field");

constexpr int kRowHeight = 285;
constexpr TwipRect at(int left, int top, int width, int height = kRowHeight) {
    return {left, top, width, height};
}
} // namespace

const FieldControl& fieldControl(Field field) {
    return kFieldControls[static_cast<int>(field)];
}

const std::array<FieldControl, kFieldCount>& fieldControls() {
    return kFieldControls;
}

const std::vector<ButtonSpec>& buttons() {
    static const std::vector<ButtonSpec> specs = {
        {"Command2", "RS", "OPEN COM Port", kPortButton},
        {"Command5", "Program", "Rpogram mode", at(4200, 30, 1110, 315)},
        {"Command6", "Active", "Active mode", at(4200, 375, 1110, 315)},
        {"Command3", "Read par.", "Read parameters from module", at(4200, 1050, 1110, 330)},
        {"Command4", "Write par.", "Write parameters to module", at(4200, 1770, 1110, 330)},
        {"Command1", "Clear", "Clear parameters", at(4200, 3930, 1110, 330), false, false},
    };
    return specs;
}

const std::vector<TextSpec>& textBoxes() {
    using B = Background;
    const auto param = [](Field f, const char* tooltip, TwipRect g, B bg = B::Default) {
        return TextSpec{f, nullptr, nullptr, 0, tooltip, g, bg};
    };
    const auto server = [](const char* name, const char* text, int max, const char* tooltip, TwipRect g) {
        return TextSpec{std::nullopt, name, text, max, tooltip, g, B::Border, false};
    };
    static const std::vector<TextSpec> specs = {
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
    return specs;
}

const std::vector<LabelSpec>& labels() {
    const auto param = [](Field f, TwipRect g) {
        const FieldControl& control = fieldControl(f);
        return LabelSpec{control.labelName, control.labelCaption, g, control.objectName};
    };
    static const std::vector<LabelSpec> specs = {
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
    return specs;
}

const std::vector<CheckSpec>& checkBoxes() {
    static const std::vector<CheckSpec> specs = {
        {"Check8_0", "OC", "SMS-OC", false, at(4245, 2880, 1065)},
        {"Check8_1", "GPRS", "GPRS/SMS mode", true, at(3345, 5760, 900)},
        {"Check8_2", "Voice", "RING mode - (Voice/CSD)", false, at(4200, 720, 1110), true},
        {"Check8_3", "RING", "GSM-3 for Ring", false, at(3450, 1440, 735)},
        {"Check8_4", "RING", "GSM-4 for Ring", false, at(3450, 1800, 735)},
        {"Check8_5", "SMS", "GSM-3 for SMS", false, at(2730, 1440, 705)},
        {"Check8_6", "SMS", "GSM-4 for SMS", false, at(2730, 1800, 705)},
        {"Check8_7", "RING", "GSM-1 for Ring", false, at(3450, 720, 735)},
        {"Check9_0", "RING", "GSM-2 for Ring", false, at(3450, 1080, 735)},
        {"Check9_1", "AL", "SMS-AL", false, at(4245, 2520, 1065)},
        {"Check9_2", "BAT", "SMS-BAT", false, at(4245, 3600, 1065)},
        {"Check9_3", "AC", "SMS-AC", false, at(4245, 3240, 1065)},
        {"Check9_4", "SMS", "GSM-1 for SMS", false, at(2730, 720, 705)},
        {"Check9_5", "SMS", "GSM-2 for SMS", false, at(2730, 1080, 705)},
        {"Check9_6", "OUT", "SMS-OUTPUT", true, at(1230, 3240, 660)},
        {"Check9_7", "START", "SMS-START", true, at(2565, 3600, 1065)},
        {"Check10", "SMS-OUTPUT REVERSE", "SMS-OUTPUT REVERSE", false, at(0, 3600, 2520)},
    };
    return specs;
}

const std::vector<CheckSpec>& ringOptions() {
    static const std::vector<CheckSpec> specs = {
        {"Option1_0", "RING-ALARM", "Ring GSM in ALARM", true, at(2070, 2160, 1530)},
        {"Option1_1", "RING-RESTORE", "Ring GSM in RESTORE", false, at(3615, 2160, 1695)},
    };
    return specs;
}

const std::vector<TimerSpec>& timers() {
    static const std::vector<TimerSpec> specs = {
        {"Timer1", SessionTimer::ReadRequest},
        {"Timer2", SessionTimer::ResetWindow},
        {"Timer3", SessionTimer::WritePace},
    };
    return specs;
}

} // namespace zuvori::catalogue
