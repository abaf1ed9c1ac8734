#pragma once

#include <QString>

namespace zuvori {

// A serial device as the technician recognises it: its path and what the system knows
// of the adapter behind it (description, manufacturer, serial number), as far as it
// knows anything: "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A50285BI".
QString adapterName(const QString& device);

} // namespace zuvori
