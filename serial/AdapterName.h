#pragma once

#include <QList>
#include <QString>

class QSerialPortInfo;

namespace zuvori {

// What the system says of the adapter behind a serial device. These are the adapter's
// own words (from its firmware, through the system's device database), not the tool's.
struct AdapterFacts {
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The facts the system lists for `device`; a comN link counts as the device it leads to.
AdapterFacts adapterFacts(const QString& device, const QList<QSerialPortInfo>& listed);

// The adapter as the technician recognises it, without its path: "FT232R USB UART, FTDI,
// serial A50285BI"; empty when the system knows nothing of it (a pseudo-terminal). As the
// words come from outside, control and format characters in them are dropped: a bar or
// a terminal shows them as the adapter's name, never as line breaks or cursor moves.
QString adapterWords(const AdapterFacts& facts);

// A serial device as the technician recognises it: its path and, where the system knows
// anything, the adapter behind it: "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A50285BI".
QString adapterName(const QString& device, const AdapterFacts& facts);
// The same from the adapter's words as adapterWords gave them.
QString adapterName(const QString& device, const QString& words);
// The same, asking the system now.
QString adapterName(const QString& device);

} // namespace zuvori
