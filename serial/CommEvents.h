#pragma once

namespace zuvori::comm {

// Event codes of the port's one notification. 1 to 7 are sends, receives and line
// changes; everything else is a line error.
enum Code : int {
    Send = 1,
    Receive = 2,
    CtsChange = 3,
    DsrChange = 4,
    CdChange = 5,
    Ring = 6,
    EndOfFile = 7,
    Break = 1001,
    CtsTimeout = 1002,
    DsrTimeout = 1003,
    Frame = 1004,
    Overrun = 1006,
    CdTimeout = 1007,
    RxOverflow = 1008,
    RxParity = 1009,
    TxFull = 1010,
    DeviceSettings = 1011,
    // What the platform reports beyond the classic line errors.
    ReadFailed = 1101,
    WriteFailed = 1102,
    DeviceGone = 1103,
    UnknownError = 1199,
};

enum class Class { Send, Receive, StatusChange, Error };

Class classify(int code);

} // namespace zuvori::comm
