/*
 * Holds one FieldInfo row per text field, in the order of enum Field, so a lookup is a plain
 * index. A compile-time walk over the rows stops the build when a row is out of place.
 */
#include "model/Fields.h"

namespace zuvori {

namespace {
// Indexed by Field: the order of the enum above.
constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {Field::GSMnum, "txGSMnum", "Label6", "GSM_1:", "359", 18},
    {Field::GSMnum_text, "txGSMnum_text", "Label7", "GSM_2:", "359", 18},
    {Field::Sys, "txSys", "Label1", "Sys:", "1", 1},
    {Field::RF, "txRF", "Label3", "RF:", "1", 1},
    {Field::Obj, "txObj", "Label2", "Obj:", "0001", 4},
    {Field::Test, "txTest", "Label5", "Test:", "2", 3},
    {Field::Rele, "txRele", "Label8", "Output:", "0", 3},
    {Field::OPsense, "txOPsense", "Label10", "Open:", "2", 3},
    {Field::CLsense, "txCLsense", "Label9", "Close:", "2", 3},
    {Field::ALsense, "txALsense", "Label12", "Alarm:", "2", 3},
    {Field::RSsense, "txRSsense", "Label11", "Rest.:", "2", 3},
    {Field::ACTRsense, "txACTRsense", "Label20", "AC-TR:", "5", 3},
    {Field::ACsense, "txACsense", "Label19", "AC-OK:", "5", 3},
    {Field::GSMnum_3, "txGSMnum_3", "Label14", "GSM_3:", "359", 18},
    {Field::GSMnum_4, "txGSMnum_4", "Label13", "GSM_4:", "359", 18},
    {Field::SRV, "txSRV", "Label21", "NumSRV:", "4", 1},
    {Field::APN, "txAPN", "Label23", "APN:", "", 28},
    {Field::APNun, "txAPNun", "Label22", "User:", "", 13},
    {Field::APNps, "txAPNps", "Label24", "Pass:", "", 13},
    {Field::RingTime, "txRingTime", "Label26", "Ring Time:", "2", 1},
}};

// Row i must carry the Field whose value is i; one row moved or left out fails the static_assert
// below, at compile time.
constexpr bool indexedByEnum() {
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kFields[i].field) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kFields must follow the order of enum Field");
} // namespace

// field must be a parameter, not Field::Count, whose value is the table's size and would index
// past its end.
const FieldInfo& fieldInfo(Field field) {
    return kFields[static_cast<int>(field)];
}

const std::array<FieldInfo, kFieldCount>& allFields() {
    return kFields;
}

} // namespace zuvori
