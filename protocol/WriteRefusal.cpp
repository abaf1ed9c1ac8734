#include "protocol/WriteRefusal.h"

#include "model/ParameterCatalogue.h"
#include "protocol/ModuleSession.h"

namespace zuvori {

std::optional<QString> writeRefusal(const ParameterValues& values) {
    // The checks are the write's own: a session with no line starts a write and says
    // whether it refused it.
    ModuleSession probe;
    probe.write(values);
    for (const SessionEvent& event : probe.takeOutput().events)
        if (const auto* refused = std::get_if<event::ValueRefused>(&event)) return refused->reason;
    // The window's two options and its tick send 1 or 0; a file may hold another byte read
    // from a module.
    if (values.ringMode && *values.ringMode > 1)
        return QStringLiteral("%1: the byte %2 is neither RING-ALARM (1) nor RING-RESTORE (0).")
            .arg(QString::fromLatin1(setting(Holder::RingMode).name))
            .arg(*values.ringMode);
    if (values.outputReverseByte)
        return QStringLiteral("%1: the byte %2 is neither on (1) nor off (0).")
            .arg(QString::fromLatin1(setting(Holder::OutputReverse).name))
            .arg(*values.outputReverseByte);
    return std::nullopt;
}

} // namespace zuvori
