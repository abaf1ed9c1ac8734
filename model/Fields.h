#pragma once

namespace zuvori {

// The parameters that are shown and typed as text, one box each. The rest of what a
// module holds (the SMS/ring flags, the ring mode, the output reverse) is ticked or
// chosen.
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
    // Not a parameter: how many there are. A new parameter goes above this line, and
    // its row into the parameter table (model/ParameterCatalogue.cpp).
    Count,
};

inline constexpr int kFieldCount = static_cast<int>(Field::Count);

} // namespace zuvori
