#include "serial/SerialPort.h"
#include "support/Pty.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace zuvori;
using zuvori::test::Pty;

namespace {
// A real port on a pseudo-terminal, linked as COM 1, recording what it says.
struct Line {
    QTemporaryDir links;
    Pty pty;
    SerialPort port{links.path()};
    QList<QByteArray> chunks;
    QSignalSpy interrupted{&port, &SerialPort::lineInterrupted};
    QSignalSpy lost{&port, &SerialPort::portLost};

    Line() {
        QFile::link(pty.devicePath(), links.filePath("com1"));
        port.setPortNumber(1);
        QObject::connect(&port, &SerialPort::received, [this](const QByteArray& bytes) { chunks << bytes; });
    }
    QByteArray received() const {
        QByteArray all;
        for (const auto& chunk : chunks)
            all += chunk;
        return all;
    }
};
} // namespace

class SerialPortTest : public QObject {
    Q_OBJECT
private slots:
    void everyByteValueArrivesUnchanged();
    void writesLeaveAsRawBytes();
    void platformReports_data();
    void platformReports();
    void recoveryThatCannotReopenReportsTheLoss();
    void recoveryReopensTheSameDevice();
    void sendingOnAClosedPortSendsNothing();
    void refusedOpenRaisesNothingAndReopensNothing();
    void refusedReopenIsLostOnce();
    void lineErrorOnAClosedPortReopensNothing();
};

void SerialPortTest::everyByteValueArrivesUnchanged() {
    Line line;
    QVERIFY(line.port.open());
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    line.pty.write(all);
    QTRY_COMPARE(line.received().size(), all.size());
    QCOMPARE(line.received(), all);

    // A reply split over two receive events arrives in two calls, in order.
    line.chunks.clear();
    line.pty.write("R\x05");
    QTRY_COMPARE(line.chunks.size(), 1);
    line.pty.write("#\r");
    QTRY_COMPARE(line.chunks.size(), 2);
    QCOMPARE(line.chunks, (QList<QByteArray>{"R\x05", "#\r"}));
}

void SerialPortTest::writesLeaveAsRawBytes() {
    Line line;
    QVERIFY(line.port.open());
    QByteArray frame;
    for (int b : {0xE2, 0x35, 0xC0, 0x02, 0x00, 0x0A, 0x0D, 0xFF, 0x11, 0x13})
        frame.append(char(b));
    QVERIFY(line.port.write(frame));
    QCOMPARE(line.pty.readAtLeast(frame.size()), frame);
}

void SerialPortTest::platformReports_data() {
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<bool>("recovers");
    QTest::newRow("no error (every open)") << QSerialPort::NoError << false;
    QTest::newRow("unsupported (modem lines of a pty)") << QSerialPort::UnsupportedOperationError << false;
    QTest::newRow("time-out") << QSerialPort::TimeoutError << false;
    QTest::newRow("not open") << QSerialPort::NotOpenError << false;
    QTest::newRow("device not found (an open's)") << QSerialPort::DeviceNotFoundError << false;
    QTest::newRow("permission (an open's)") << QSerialPort::PermissionError << false;
    QTest::newRow("read") << QSerialPort::ReadError << true;
    QTest::newRow("write") << QSerialPort::WriteError << true;
    QTest::newRow("resource") << QSerialPort::ResourceError << true;
    QTest::newRow("unknown") << QSerialPort::UnknownError << true;
}

// A line error closes and reopens the port once the event loop runs, however often the
// platform repeats it; other reports leave the port and its waiting bytes alone.
void SerialPortTest::platformReports() {
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(bool, recovers);
    Line line;
    QVERIFY(line.port.open());
    line.port.platformReported(error);
    line.port.platformReported(error);
    QVERIFY(line.port.isOpen());
    QCOMPARE(line.interrupted.size(), 0); // not from inside the platform's notification
    QTest::qWait(50);
    QCOMPARE(line.interrupted.size(), recovers ? 1 : 0);
    QCOMPARE(line.lost.size(), 0);
    QVERIFY(line.port.isOpen());
    // The port, reopened or not, works as before.
    line.pty.write("after");
    QTRY_VERIFY(line.received().endsWith("after"));
    QVERIFY(line.port.write("x"));
    QCOMPARE(line.pty.readAtLeast(1), QByteArray("x"));
}

void SerialPortTest::recoveryThatCannotReopenReportsTheLoss() {
    Line line;
    QVERIFY(line.port.open());
    line.pty.close();
    QTRY_COMPARE(line.lost.size(), 1);
    QVERIFY(!line.port.isOpen());
    QTest::qWait(50);
    QCOMPARE(line.lost.size(), 1);
    QCOMPARE(line.interrupted.size(), 0);
}

void SerialPortTest::recoveryReopensTheSameDevice() {
    Line line;
    QVERIFY(line.port.open());
    // COM 1 now leads elsewhere; the line error must not move the open port there.
    Pty other;
    QFile::remove(line.links.filePath("com1"));
    QFile::link(other.devicePath(), line.links.filePath("com1"));
    line.port.recoverFromLineError();
    QCOMPARE(line.interrupted.size(), 1);
    QVERIFY(line.port.isOpen());
    QVERIFY(line.port.write("x"));
    QCOMPARE(line.pty.readAtLeast(1), QByteArray("x"));
    QCOMPARE(other.readAtLeast(1, 100), QByteArray());
}

void SerialPortTest::sendingOnAClosedPortSendsNothing() {
    Line line;
    QVERIFY(!line.port.write(QByteArray(1, char(0x84))));
    QVERIFY(line.port.open());
    line.port.close();
    QVERIFY(!line.port.write(QByteArray(1, char(0xFA))));
    QCOMPARE(line.pty.readAtLeast(1, 50), QByteArray());
}

// COM 1 was open earlier in the session; COM 3 leads to a device that refuses to open
// with an I/O error, as a serial port with no UART behind it does.
void SerialPortTest::refusedOpenRaisesNothingAndReopensNothing() {
    Line line;
    Pty refusing;
    QVERIFY(refusing.lock());
    QFile::link(refusing.devicePath(), line.links.filePath("com3"));
    QVERIFY(line.port.open());
    line.port.close();

    line.port.setPortNumber(3);
    QVERIFY(!line.port.open());
    QVERIFY(line.port.openFailure().contains(refusing.devicePath()));
    QTest::qWait(150);
    QCOMPARE(line.interrupted.size(), 0);
    QCOMPARE(line.lost.size(), 0);
    QVERIFY(line.chunks.isEmpty());
    QVERIFY(!line.port.isOpen());
    // Nothing went to COM 1's device behind the operator's back.
    QVERIFY(!line.port.write("x"));
    QCOMPARE(line.pty.readAtLeast(1, 50), QByteArray());
}

void SerialPortTest::refusedReopenIsLostOnce() {
    Line line;
    QVERIFY(line.port.open());
    QVERIFY(line.pty.lock()); // the open port keeps working; a reopen is refused
    line.port.platformReported(QSerialPort::ReadError);
    QTRY_COMPARE(line.lost.size(), 1);
    QCOMPARE(line.interrupted.size(), 0);
    QVERIFY(!line.port.isOpen());
    QTest::qWait(150);
    QCOMPARE(line.lost.size(), 1);
    QVERIFY(!line.port.isOpen());
}

void SerialPortTest::lineErrorOnAClosedPortReopensNothing() {
    Line line;
    QVERIFY(line.port.open());
    line.port.close();
    line.port.platformReported(QSerialPort::ReadError);
    line.port.recoverFromLineError();
    QTest::qWait(50);
    QVERIFY(!line.port.isOpen());
    QCOMPARE(line.interrupted.size() + line.lost.size(), 0);
}

QTEST_GUILESS_MAIN(SerialPortTest)
#include "tst_serial_port.moc"
