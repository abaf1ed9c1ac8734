#include "serial/CommDispatcher.h"
#include "serial/CommEvents.h"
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
// A real port on a pseudo-terminal, linked as COM 1, with a recording receive engine.
struct Line {
    QTemporaryDir links;
    Pty pty;
    SerialPort port{links.path()};
    QList<QByteArray> chunks;
    CommDispatcher dispatcher{port, [this](const QByteArray& chunk) { chunks << chunk; }};

    Line() {
        QFile::link(pty.devicePath(), links.filePath("com1"));
        port.setPortNumber(1);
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
    void everyByteValueReachesTheEngineUnchanged();
    void writesLeaveAsRawBytes();
    void eventCodes_data();
    void eventCodes();
    void recoveryThatCannotReopenReportsTheLoss();
    void recoveryReopensTheSameDevice();
    void sendingOnAClosedPortSendsNothing();
    void refusedOpenRaisesNothingAndReopensNothing();
    void refusedReopenIsLostOnce();
    void lineErrorOnAClosedPortReopensNothing();
};

void SerialPortTest::everyByteValueReachesTheEngineUnchanged() {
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

void SerialPortTest::eventCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("recovers");
    for (int code : {1, 3, 4, 5, 6, 7})
        QTest::newRow(qPrintable(QString::number(code))) << code << false;
    for (int code : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 0, -3, 9999})
        QTest::newRow(qPrintable(QString::number(code))) << code << true;
}

// A line error closes and reopens the port at once, which discards what was waiting;
// other events leave the port and its waiting bytes alone.
void SerialPortTest::eventCodes() {
    QFETCH(int, code);
    QFETCH(bool, recovers);
    Line line;
    QVERIFY(line.port.open());
    QSignalSpy lost(&line.dispatcher, &CommDispatcher::portLost);
    QSignalSpy interrupted(&line.dispatcher, &CommDispatcher::lineInterrupted);
    line.pty.write("waiting");
    QThread::msleep(20); // the bytes wait at the port; no event has read them yet
    line.dispatcher.OnComm(code);
    QVERIFY(line.port.isOpen());
    QVERIFY(line.chunks.isEmpty());
    QTest::qWait(50);
    QCOMPARE(line.received(), recovers ? QByteArray() : QByteArray("waiting"));
    QCOMPARE(lost.size(), 0);
    QCOMPARE(interrupted.size(), recovers ? 1 : 0);
    // The reopened port works as before.
    line.pty.write("after");
    QTRY_VERIFY(line.received().endsWith("after"));
}

void SerialPortTest::recoveryThatCannotReopenReportsTheLoss() {
    Line line;
    QVERIFY(line.port.open());
    QSignalSpy lost(&line.dispatcher, &CommDispatcher::portLost);
    line.pty.close();
    QTRY_COMPARE(lost.size(), 1);
    QVERIFY(!line.port.isOpen());
    QTest::qWait(50);
    QCOMPARE(lost.size(), 1);
}

void SerialPortTest::recoveryReopensTheSameDevice() {
    Line line;
    QVERIFY(line.port.open());
    // COM 1 now leads elsewhere; the line error must not move the open port there.
    Pty other;
    QFile::remove(line.links.filePath("com1"));
    QFile::link(other.devicePath(), line.links.filePath("com1"));
    line.dispatcher.OnComm(comm::Frame);
    QVERIFY(line.port.isOpen());
    QVERIFY(line.port.write("x"));
    QCOMPARE(line.pty.readAtLeast(1), QByteArray("x"));
    QCOMPARE(other.readAtLeast(1, 100), QByteArray());
}

void SerialPortTest::sendingOnAClosedPortSendsNothing() {
    Line line;
    QVERIFY(!line.port.write(QByteArray(1, char(0x84))));
    QVERIFY(line.port.readAll().isEmpty());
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
    QSignalSpy events(&line.port, &SerialPort::commEvent);
    QSignalSpy lost(&line.dispatcher, &CommDispatcher::portLost);
    QVERIFY(line.port.open());
    line.port.close();

    line.port.setPortNumber(3);
    QVERIFY(!line.port.open());
    QVERIFY(line.port.openFailure().contains(refusing.devicePath()));
    QTest::qWait(150);
    QCOMPARE(events.size(), 0);
    QCOMPARE(lost.size(), 0);
    QVERIFY(!line.port.isOpen());
    // Nothing went to COM 1's device behind the operator's back.
    QVERIFY(!line.port.write("x"));
    QCOMPARE(line.pty.readAtLeast(1, 50), QByteArray());
}

void SerialPortTest::refusedReopenIsLostOnce() {
    Line line;
    QSignalSpy interrupted(&line.dispatcher, &CommDispatcher::lineInterrupted);
    QSignalSpy lost(&line.dispatcher, &CommDispatcher::portLost);
    QVERIFY(line.port.open());
    QVERIFY(line.pty.lock()); // the open port keeps working; a reopen is refused
    line.dispatcher.OnComm(comm::Frame);
    QCOMPARE(lost.size(), 1);
    QCOMPARE(interrupted.size(), 0);
    QVERIFY(!line.port.isOpen());
    QTest::qWait(150);
    QCOMPARE(lost.size(), 1);
    QVERIFY(!line.port.isOpen());
}

void SerialPortTest::lineErrorOnAClosedPortReopensNothing() {
    Line line;
    QSignalSpy interrupted(&line.dispatcher, &CommDispatcher::lineInterrupted);
    QSignalSpy lost(&line.dispatcher, &CommDispatcher::portLost);
    QVERIFY(line.port.open());
    line.port.close();
    line.dispatcher.OnComm(comm::Frame);
    QVERIFY(!line.port.isOpen());
    QCOMPARE(interrupted.size() + lost.size(), 0);
}

QTEST_GUILESS_MAIN(SerialPortTest)
#include "tst_serial_port.moc"
