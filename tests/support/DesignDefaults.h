#pragma once

#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"

namespace zuvori::test {

// What a fresh window shows before anything is read, written out: the parameter table's
// defaults, SMS-OUTPUT, SMS-START and GPRS ticked, ring in ALARM, no output reverse.
// (The window also fills the APN from the first operator preset.)
inline ParameterValues designDefaults() {
    ParameterValues values;
    for (const Parameter& p : parameters())
        values.text(p.field) = QString::fromLatin1(p.defaultText);
    values.flags9 = 0xC0;
    values.flags8 = 0x02;
    values.ringMode = 1;
    return values;
}

} // namespace zuvori::test
