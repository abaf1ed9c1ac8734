#pragma once

#include <QString>
#include <array>

namespace zuvori {

// The GPRS access settings of the mobile operators in the "GSM operator:" list,
// in the list's order.
struct OperatorPreset {
    const char* entry;
    const char* apn;
    const char* user;
    const char* password;
};

const std::array<OperatorPreset, 3>& operatorPresets();

} // namespace zuvori
