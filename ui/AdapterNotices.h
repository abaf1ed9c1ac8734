#pragma once

#include "serial/PortWatcher.h"

#include <QObject>
#include <QString>

class QComboBox;

namespace zuvori {

// Serial adapters as the technician plugs them in and pulls them out: the status bar
// says which came or went, with its COM number and name, and each entry of the port
// list ("COM n", as designed) has a tooltip naming its device and whether it is there.
class AdapterNotices : public QObject {
    Q_OBJECT
public:
    AdapterNotices(QComboBox* portList, const QString& linkFolder, QObject* parent = nullptr);

    // "Serial adapter plugged in on COM 5: /dev/ttyUSB0, FT232R USB UART, FTDI".
    static QString sentence(const PortChange& change);

signals:
    void said(const QString& sentence);

private:
    void showTips();

    QComboBox* portList_;
    PortWatcher watcher_;
};

} // namespace zuvori
