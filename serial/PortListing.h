#pragma once

#include <QList>
#include <QString>

namespace zuvori {

// One port as the technician may choose it: a COM number (0: a serial device the
// system lists that no COM number leads to), the device, whether that is there now and
// what the system knows of the adapter behind it (adapterWords; empty if nothing).
struct ListedPort {
    int com = 0;
    QString device;
    bool present = false;
    QString adapter;

    bool operator==(const ListedPort&) const = default;
};

// COM 1 to 16 as they are mapped here, present or not, then each other serial device
// the system lists. Asks the system once.
QList<ListedPort> listedPorts(const QString& linkFolder);

// The device and its adapter: "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A50285BI".
QString listedName(const ListedPort& port);
// One line for the About box and a port list entry's tooltip:
// "COM 5: /dev/ttyUSB0, FT232R USB UART, FTDI, serial A50285BI (present)".
QString listedLine(const ListedPort& port);

} // namespace zuvori
