#include "model/OperatorPresets.h"

namespace zuvori {

const std::array<OperatorPreset, 3>& operatorPresets() {
    // The operators' public internet access points and the credentials they publish
    // for them; none of these is a secret of ours.
    static const std::array<OperatorPreset, 3> presets = {{
        {"MTEL - BG", "inet-gprs.mtel.bg", "", ""},
        {"MVJJDE - BG", "internet.mvjjde.bg", "mvjjde", ""},
        {"VIVACOM - BG", "internet.vivacom.bg", "tolvema", "tolvema"},
    }};
    return presets;
}

} // namespace zuvori
