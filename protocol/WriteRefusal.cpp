#include "protocol/WriteRefusal.h"

#include "protocol/ModuleSession.h"

namespace zuvori {

std::optional<QString> writeRefusal(const ParameterValues& values) {
    // The checks are the write's own: a session with no line starts a write and says
    // whether it refused it.
    ModuleSession probe;
    probe.write(values);
    for (const SessionEvent& event : probe.takeOutput().events)
        if (const auto* refused = std::get_if<event::ValueRefused>(&event)) return refused->reason;
    return std::nullopt;
}

} // namespace zuvori
