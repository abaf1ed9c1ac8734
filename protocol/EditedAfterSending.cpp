#include "protocol/EditedAfterSending.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

namespace zuvori {

bool editedAfterSending(int index, const ParameterValues& shown, const ParameterValues& sent) {
    const Block& blk = block(index);
    if (blk.holder == Holder::RingMode && !shown.ringMode) return false;
    if (blk.holder == Holder::Fields && blk.shape == Shape::OneByte) {
        // Such a text encodes as 0, which may well be what went.
        const FieldCheck* check = checkFor(*blk.field);
        if (!convertedValue(shown.text(*blk.field), check ? check->width : Width::Byte)) return true;
    }
    return shown.encode(index) != sent.encode(index);
}

} // namespace zuvori
