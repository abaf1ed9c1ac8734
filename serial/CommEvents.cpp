/*
 * Sorts a port event code into four classes; any code not named, however unexpected, counts as a
 * line error.
 */
#include "serial/CommEvents.h"

namespace zuvori::comm {

Class classify(int code) {
    switch (code) {
    case Send:
        return Class::Send;
    case Receive:
        return Class::Receive;
    case CtsChange:
    case DsrChange:
    case CdChange:
    case Ring:
    case EndOfFile:
        return Class::StatusChange;
    default:
        return Class::Error;
    }
}

} // namespace zuvori::comm
