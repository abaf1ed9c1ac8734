/*
 * Holds one table of the text parameters and one of the three blocks that hold a setting instead.
 * From these it derives a block's shape, the fields of a block in byte order, the write checks in
 * their order, and the file order. A chain of static_asserts checks both tables at compile time,
 * so each derived table can take its places as complete and unique. Each derived table is built on
 * the first call of its getter and kept in a function-local static. The lookups index by Field or
 * by block number counted from 1.
 */
#include "model/ParameterCatalogue.h"

#include <algorithm>
#include <vector>

namespace zuvori {

namespace {
// Named booleans, so the program, Clear and secret columns read as words in the rows below.
constexpr bool kLocked = true, kFree = false;
constexpr bool kEmptied = true, kKept = false;
constexpr bool kSecret = true, kShown = false;
// The window states tenths of a second for the sense times and tens of seconds for the
// ring time. What the test and output periods count in is the module's own business:
// the tool states no unit for them rather than guess one on a customer's record.
constexpr Unit kNone{"", 0}, kTenthSecond{"s", 1}, kTenSeconds{"s", 100};
// The field is its block's whole value.
constexpr BytePlace kWhole{0, 0};
// Short names for the record groups, to keep the rows in their columns.
constexpr RecordGroup kIdentity = RecordGroup::Identity, kTimes = RecordGroup::Times,
                      kGprs = RecordGroup::Gprs;

// Indexed by Field: the order of the enum. Each row in two lines: what the parameter is
// called (file key and its place in the file, name, record name and place, the line
// monitor's word where it shares its block), then what it holds ("check": its place
// among the checks of "Write par.", 0: none; "program": locked until the module
// confirms program mode; "Clear": emptied by "Clear"; "unit": what the number counts
// in; "secret": shown to nobody but in its field and the file).
// clang-format off
constexpr std::array<Parameter, kFieldCount> kParameters = {{
    //field                key               file  name         record name                record          monitor
    //                     default  max  block  place    check  width          min  max    also  4 digits  program   Clear      unit          secret
    {Field::GSMnum,       "gsm1",            1,    "GSM_1",     "GSM 1 telephone number",  {kIdentity, 4}, nullptr,
                           "359",   18,  1,     kWhole,  1,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::GSMnum_text,  "gsm2",            2,    "GSM_2",     "GSM 2 telephone number",  {kIdentity, 5}, nullptr,
                           "359",   18,  2,     kWhole,  2,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Sys,          "station",         5,    "Sys",       "Central station",         {kIdentity, 2}, "station",
                           "1",     1,   3,     {0, 1},  5,     Width::Byte,   0,   7,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::RF,           "radioFormat",     6,    "RF",        "Radio format",            {kIdentity, 3}, "format",
                           "1",     1,   3,     {1, 1},  7,     Width::Byte,   0,   2,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Obj,          "object",          7,    "Obj",       "Object number",           {kIdentity, 1}, "object",
                           "0001",  4,   3,     {2, 4},  6,     Width::Int32,  1,   8000,  -1,   true,     kLocked,  kEmptied,  kNone,        kShown},
    {Field::Test,         "testPeriod",      8,    "Test",      "Test period",             {kTimes, 1},    nullptr,
                           "2",     3,   4,     kWhole,  8,     Width::Int16,  0,   240,   -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::Rele,         "outputPeriod",    9,    "Output",    "Output period",           {kTimes, 2},    nullptr,
                           "0",     3,   6,     kWhole,  15,    Width::Int16,  0,   240,   250,  false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::OPsense,      "openSense",       10,   "Open",      "Open sense time",         {kTimes, 5},    nullptr,
                           "2",     3,   7,     kWhole,  12,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::CLsense,      "closeSense",      11,   "Close",     "Close sense time",        {kTimes, 6},    nullptr,
                           "2",     3,   8,     kWhole,  11,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ALsense,      "alarmSense",      12,   "Alarm",     "Alarm sense time",        {kTimes, 3},    nullptr,
                           "2",     3,   9,     kWhole,  9,     Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::RSsense,      "restoreSense",    13,   "Rest.",     "Restore sense time",      {kTimes, 4},    nullptr,
                           "2",     3,   10,    kWhole,  10,    Width::Int16,  2,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ACTRsense,    "acTroubleSense",  14,   "AC-TR",     "AC trouble sense time",   {kTimes, 7},    nullptr,
                           "5",     3,   11,    kWhole,  13,    Width::Int16,  5,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::ACsense,      "acOkSense",       15,   "AC-OK",     "AC OK sense time",        {kTimes, 8},    nullptr,
                           "5",     3,   12,    kWhole,  14,    Width::Int16,  5,   250,   -1,   false,    kLocked,  kEmptied,  kTenthSecond, kShown},
    {Field::GSMnum_3,     "gsm3",            3,    "GSM_3",     "GSM 3 telephone number",  {kIdentity, 6}, nullptr,
                           "359",   18,  13,    kWhole,  3,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::GSMnum_4,     "gsm4",            4,    "GSM_4",     "GSM 4 telephone number",  {kIdentity, 7}, nullptr,
                           "359",   18,  14,    kWhole,  4,     Width::None,   0,   0,     -1,   false,    kLocked,  kEmptied,  kNone,        kShown},
    {Field::SRV,          "serverCount",     17,   "NumSRV",    "Number of servers",       {kGprs, 4},     nullptr,
                           "4",     1,   15,    kWhole,  16,    Width::Byte,   0,   4,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APN,          "apn",             18,   "APN",       "Access point (APN)",      {kGprs, 1},     nullptr,
                           "",      28,  16,    kWhole,  0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APNun,        "apnUser",         19,   "User",      "User",                    {kGprs, 2},     nullptr,
                           "",      13,  17,    kWhole,  0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kShown},
    {Field::APNps,        "apnPassword",     20,   "Pass",      "Password",                {kGprs, 3},     nullptr,
                           "",      13,  18,    kWhole,  0,     Width::None,   0,   0,     -1,   false,    kFree,    kKept,     kNone,        kSecret},
    {Field::RingTime,     "ringTime",        16,   "Ring Time", "Ring time",               {kTimes, 9},    nullptr,
                           "2",     1,   19,    kWhole,  17,    Width::Byte,   2,   9,     -1,   false,    kLocked,  kKept,     kTenSeconds,  kShown},
}};

// The blocks without a text field: one setting each.
constexpr std::array<Setting, 3> kSettings = {{
    //holder                  block  shape             key              name                   unwritten change   record
    {Holder::Masks,           5,     Shape::TwoMasks,  "flags",         "SMS/ring flags",      "SMS/ring flags",  "SMS and ring flags"},
    {Holder::RingMode,        20,    Shape::OneByte,   "ringMode",      "Ring mode",           "Ring mode",       "Ring"},
    {Holder::OutputReverse,   21,    Shape::OneByte,   "outputReverse", "SMS-OUTPUT REVERSE",  "Output reverse",  "SMS-OUTPUT REVERSE"},
}};
// clang-format on

// What the tables must say for every place that reads them to find its answer. A row
// that is missing, or that leaves out one of these, stops the build here.

constexpr bool indexedByEnum() {
    // parameter() indexes by the enum, so row i must carry the Field whose value is i.
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kParameters[i].field) != i) return false;
    return true;
}
static_assert(indexedByEnum(), "kParameters must have one row per enum Field, in the order of the enum");

constexpr bool everyRowNamed() {
    // Rejects a null pointer in any text column and a maximum length below 1.
    for (const Parameter& p : kParameters)
        if (!p.key || !p.name || !p.recordName || !p.defaultText || p.maxLength < 1) return false;
    return true;
}
static_assert(everyRowNamed(),
              "every parameter needs a file key, a name, a record name, a default and a length");

constexpr bool filePlacesOnce() {
    // Each place 1..kFieldCount is held by exactly one row. With kFieldCount rows, no row is left
    // outside that range, which buildFileOrder needs to index its array.
    for (int place = 1; place <= kFieldCount; ++place)
        if (std::count_if(kParameters.begin(), kParameters.end(),
                          [place](const Parameter& p) { return p.filePlace == place; }) != 1)
            return false;
    return true;
}
static_assert(filePlacesOnce(), "the file places must be 1..kFieldCount, each once");

constexpr bool recordPlacesOnce() {
    // Each row's order must lie within 1..(rows in its group) and be shared by no other row, so
    // each group is numbered 1..n without a gap: Identity has seven rows, Times nine and Gprs
    // four.
    for (const Parameter& p : kParameters) {
        const auto inGroup = std::count_if(kParameters.begin(), kParameters.end(), [&p](const Parameter& q) {
            return q.record.group == p.record.group;
        });
        const auto samePlace =
            std::count_if(kParameters.begin(), kParameters.end(), [&p](const Parameter& q) {
                return q.record.group == p.record.group && q.record.order == p.record.order;
            });
        if (p.record.order < 1 || p.record.order > inGroup || samePlace != 1) return false;
    }
    return true;
}
static_assert(recordPlacesOnce(), "the places in each record group must be 1, 2, ..., each once");

constexpr bool checkPlacesOnce() {
    // Each check place 1..kCheckCount is taken once, so buildChecks fills every slot. The second
    // loop bars negative places and ones past the end. 0 stays free for rows without a check, the
    // three APN texts.
    for (int place = 1; place <= kCheckCount; ++place)
        if (std::count_if(kParameters.begin(), kParameters.end(),
                          [place](const Parameter& p) { return p.checkOrder == place; }) != 1)
            return false;
    for (const Parameter& p : kParameters)
        if (p.checkOrder < 0 || p.checkOrder > kCheckCount) return false;
    return true;
}
static_assert(checkPlacesOnce(), "the places among the checks must be 1..kCheckCount, each once");

constexpr int fieldsIn(int block) {
    return int(std::count_if(kParameters.begin(), kParameters.end(),
                             [block](const Parameter& p) { return p.block == block; }));
}
constexpr int settingsIn(int block) {
    return int(std::count_if(kSettings.begin(), kSettings.end(),
                             [block](const Setting& s) { return s.block == block; }));
}

constexpr bool everyBlockHeldOnce() {
    for (const Parameter& p : kParameters)
        if (p.block < 1 || p.block > kBlockCount) return false;
    for (const Setting& s : kSettings)
        if (s.block < 1 || s.block > kBlockCount || !s.key || !s.name || !s.changeName || !s.recordName)
            return false;
    // (fieldsIn > 0) becomes 0 or 1, so the sum is 1 only for a block of fields with no setting,
    // or a block with no field and one setting. Block 3 has three fields and no setting; block 5
    // has no field and the flags' setting.
    for (int block = 1; block <= kBlockCount; ++block)
        if ((fieldsIn(block) > 0) + settingsIn(block) != 1) return false;
    return true;
}
static_assert(everyBlockHeldOnce(),
              "each block 1..kBlockCount is held either by text fields or by one setting of kSettings");

// A field alone in its block is its whole value; fields that share a block lie side by
// side from byte 0 without a gap, each with the line monitor's word for it.
constexpr bool placesTileTheirBlock() {
    // Walks each block from byte 0, each time looking for the field that starts where the last one
    // ended; a gap leaves no such field and fails. Block 3 goes 0 (Sys, 1 byte), 1 (RF, 1 byte), 2
    // (Obj, 4 bytes), ending at 6.
    for (int block = 1; block <= kBlockCount; ++block) {
        const int count = fieldsIn(block);
        int next = 0;
        for (int taken = 0; taken < count; ++taken) {
            const Parameter* at = nullptr;
            for (const Parameter& p : kParameters)
                if (p.block == block && p.place.from == next) at = &p;
            if (!at) return false;
            // A lone field must be kWhole with no monitor word; in a shared block each field needs
            // a length and a monitor word.
            if (count == 1 && (at->place.length != 0 || at->monitorName)) return false;
            if (count > 1 && (at->place.length < 1 || !at->monitorName)) return false;
            next += at->place.length;
        }
    }
    return true;
}
static_assert(placesTileTheirBlock(), "the fields of a block must lie side by side from byte 0");

// buildBlocks calls this only for 1..kBlockCount. everyBlockHeldOnce proves each such block has a
// setting or at least one field, so held.front() has a row to give.
Block blockOf(int index) {
    for (const Setting& s : kSettings)
        if (s.block == index) return {index, s.shape, s.holder, std::nullopt, false};
    std::vector<const Parameter*> held;
    for (const Parameter& p : kParameters)
        if (p.block == index) held.push_back(&p);
    // Only block 3 (Sys, RF, Obj) holds several fields.
    if (held.size() > 1) return {index, Shape::Identity, Holder::Fields, std::nullopt, false};
    const Parameter& p = *held.front();
    // Width::None marks the four phone numbers and the three APN texts, and any other width gives
    // OneByte. The last value is true only for a counted text with a check: the four phone
    // numbers, since the APN texts have check place 0.
    const bool counted = p.width == Width::None; // phone numbers and the GPRS texts
    return {index, counted ? Shape::CountedText : Shape::OneByte, Holder::Fields, p.field,
            counted && p.checkOrder > 0};
}

std::array<Block, kBlockCount> buildBlocks() {
    std::array<Block, kBlockCount> blocks{};
    for (int index = 1; index <= kBlockCount; ++index)
        blocks[index - 1] = blockOf(index);
    return blocks;
}

std::array<std::vector<Field>, kBlockCount> buildBlockFields() {
    std::array<std::vector<Field>, kBlockCount> fields;
    for (const Parameter& p : kParameters)
        fields[p.block - 1].push_back(p.field);
    // Sorted by the byte each field starts at, so block 3 lists Sys, RF, Obj; a lone field's list
    // has one entry.
    for (auto& list : fields)
        std::sort(list.begin(), list.end(),
                  [](Field a, Field b) { return parameter(a).place.from < parameter(b).place.from; });
    return fields;
}

std::array<FieldCheck, kCheckCount> buildChecks() {
    std::array<FieldCheck, kCheckCount> checks{};
    for (const Parameter& p : kParameters)
        if (p.checkOrder > 0)
            checks[p.checkOrder - 1] = {p.field, p.width, p.min, p.max, p.alsoAllowed, p.rewriteFourDigits};
    return checks;
}

std::array<Field, kFieldCount> buildFileOrder() {
    std::array<Field, kFieldCount> order{};
    // Field at file place n goes to index n - 1: RingTime, place 16, lands at order[15], and SRV
    // at order[16].
    for (const Parameter& p : kParameters)
        order[p.filePlace - 1] = p.field;
    return order;
}
} // namespace

// Direct index: field must not be Field::Count.
const Parameter& parameter(Field field) {
    return kParameters[static_cast<int>(field)];
}

const std::array<Parameter, kFieldCount>& parameters() {
    return kParameters;
}

std::span<const Setting> settings() {
    return kSettings;
}

// nullptr for a block of text fields; only blocks 5, 20 and 21 have a setting.
const Setting* blockSetting(int index) {
    for (const Setting& s : kSettings)
        if (s.block == index) return &s;
    return nullptr;
}

// Any holder without a row in kSettings gets the first row, the SMS/ring flags'.
const Setting& setting(Holder holder) {
    const auto* found = std::find_if(kSettings.begin(), kSettings.end(),
                                     [holder](const Setting& s) { return s.holder == holder; });
    // Holder::Fields has no row: its blocks are the parameter table's.
    return found != kSettings.end() ? *found : kSettings.front();
}

const Block& block(int index) {
    // .at throws std::out_of_range for an index outside 1..kBlockCount; fieldsOfBlock does the
    // same.
    static const std::array<Block, kBlockCount> blocks = buildBlocks();
    return blocks.at(static_cast<std::size_t>(index - 1));
}

std::span<const Field> fieldsOfBlock(int index) {
    // The span points into the static vector, which lasts for the whole run.
    static const std::array<std::vector<Field>, kBlockCount> fields = buildBlockFields();
    return fields.at(static_cast<std::size_t>(index - 1));
}

const std::array<FieldCheck, kCheckCount>& fieldChecks() {
    static const std::array<FieldCheck, kCheckCount> checks = buildChecks();
    return checks;
}

// A linear search of the checks; nullptr for a field with check place 0, such as the APN texts.
const FieldCheck* checkFor(Field field) {
    for (const auto& check : fieldChecks())
        if (check.field == field) return &check;
    return nullptr;
}

// True only for block 18, the APN password's, the one row marked kSecret.
bool blockIsSecret(int index) {
    for (const Parameter& p : kParameters)
        if (p.block == index && p.secret) return true;
    return false;
}

QString parameterName(Field field) {
    return QString::fromLatin1(parameter(field).name);
}

const std::array<Field, kFieldCount>& fieldsInFileOrder() {
    static const std::array<Field, kFieldCount> order = buildFileOrder();
    return order;
}

} // namespace zuvori
