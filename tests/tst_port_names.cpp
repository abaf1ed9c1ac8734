/*
 * Checks how a COM number becomes a device path and how a failed open is worded. Without a link,
 * the defaults run in three ranges: COM 1 to 4 are /dev/ttyS0 to ttyS3, COM 5 to 12 are
 * /dev/ttyUSB0 to ttyUSB7, and COM 13 to 16 are /dev/ttyACM0 to ttyACM3. A link named comN in the
 * configuration folder overrides the default for that port. The failure text puts the port, its
 * device and the platform's message first, then a hint that depends on the error.
 */
#include "serial/PortNames.h"
#include "serial/SerialPort.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;

class PortNamesTest : public QObject {
    Q_OBJECT
private slots:
    void fixedDefaults_data();
    void fixedDefaults();
    void linkInTheConfigurationFolderWins();
    void openFailureTextNamesDeviceAndWayOut_data();
    void openFailureTextNamesDeviceAndWayOut();
};

void PortNamesTest::fixedDefaults_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM 1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM 4") << 4 << "/dev/ttyS3";
    QTest::newRow("COM 5") << 5 << "/dev/ttyUSB0";
    QTest::newRow("COM 12") << 12 << "/dev/ttyUSB7";
    QTest::newRow("COM 13") << 13 << "/dev/ttyACM0";
    QTest::newRow("COM 16") << 16 << "/dev/ttyACM3";
}

// An empty folder and no folder at all must both fall back to the same default.
void PortNamesTest::fixedDefaults() {
    QFETCH(int, port);
    QFETCH(QString, device);
    QTemporaryDir empty;
    QCOMPARE(deviceForPort(port, empty.path()), device);
    QCOMPARE(deviceForPort(port, QString()), device);
}

void PortNamesTest::linkInTheConfigurationFolderWins() {
    QTemporaryDir folder;
    QFile target(folder.filePath("device"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    // com7 points at a file that exists, com8 at one that does not.
    QVERIFY(QFile::link(target.fileName(), folder.filePath("com7")));
    QVERIFY(QFile::link(folder.filePath("gone"), folder.filePath("com8")));
    QCOMPARE(deviceForPort(7, folder.path()), target.fileName());
    // A link to nothing names its target, so the failed open says what is missing.
    QCOMPARE(deviceForPort(8, folder.path()), folder.filePath("gone"));
    // COM 9 has no link, so it takes the default: 9 is the fifth port from COM 5, which gives
    // ttyUSB4.
    QCOMPARE(deviceForPort(9, folder.path()), QString("/dev/ttyUSB4"));
}

void PortNamesTest::openFailureTextNamesDeviceAndWayOut_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("hint");
    // The error is stored as an int because that is the column's type; it is cast back to the enum
    // when the text is built.
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << "plugged in";
    QTest::newRow("permission") << int(QSerialPort::PermissionError) << "dialout";
    QTest::newRow("in use") << int(QSerialPort::OpenError) << "already open";
}

void PortNamesTest::openFailureTextNamesDeviceAndWayOut() {
    QFETCH(int, error);
    QFETCH(QString, hint);
    const QString text =
        openFailureText(3, "/dev/ttyS2", QSerialPort::SerialPortError(error), "Platform says no");
    QVERIFY2(text.startsWith("COM 3 (/dev/ttyS2) could not be opened: Platform says no."), qPrintable(text));
    QVERIFY2(text.contains(hint), qPrintable(text));
}

QTEST_GUILESS_MAIN(PortNamesTest)
#include "tst_port_names.moc"
