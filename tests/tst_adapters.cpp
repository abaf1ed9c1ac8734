// Serial adapters named and watched: what comes and goes between two looks at the
// ports, an adapter's words as the system gives them, and the watcher on a comN link
// made and removed around a pseudo-terminal.
#include "serial/AdapterName.h"
#include "serial/PortWatcher.h"
#include "support/Pty.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;
using zuvori::test::Pty;

using Ports = QList<ListedPort>;
using Changes = QList<PortChange>;

namespace zuvori {
// How a failed comparison names a port and a change.
char* toString(const ListedPort& port) {
    // Builds the text a failed QCOMPARE prints for a port, such as {COM 5, /dev/ttyUSB0, present,
    // "FT232R USB UART, FTDI, serial A50285BI"}; QTest::toString hands back a new[] array that
    // QTest frees after printing.
    return QTest::toString(QStringLiteral("{COM %1, %2, %3, \"%4\"}")
                               .arg(port.com)
                               .arg(port.device, port.present ? "present" : "absent", port.adapter));
}
// Prefixes the port's text with "in " or "out ", giving for example "out {COM 5, /dev/ttyUSB0,
// present, …}".
char* toString(const PortChange& change) {
    const char* kind = change.kind == PortChange::Kind::PluggedIn ? "in " : "out ";
    // The port's text is a separate new[] array: it is copied into the QByteArray and freed here,
    // because QTest frees only the array this function returns.
    char* port = toString(change.port);
    char* text = QTest::toString(QByteArray(kind) + port);
    delete[] port;
    return text;
}
} // namespace zuvori

namespace {
// Each port is its COM number, device path, whether the device is present, and the adapter's
// words; COM 0 is a device that no COM number leads to, as the rows below name it.
const ListedPort kCom1{1, "/dev/ttyS0", true, ""};
const ListedPort kFtdiOnCom5{5, "/dev/ttyUSB0", true, "FT232R USB UART, FTDI, serial A50285BI"};
const ListedPort kNothingOnCom5{5, "/dev/ttyUSB0", false, ""};
const ListedPort kProlificOnCom5{5, "/dev/ttyUSB0", true, "USB-Serial Controller, Prolific"};
const ListedPort kPtyOnCom7{7, "/dev/pts/4", true, ""};
const ListedPort kNothingOnCom7{7, "/dev/ttyUSB2", false, ""};
const ListedPort kGoneLinkOnCom7{7, "/dev/pts/9", false, ""};
const ListedPort kUnnumbered{0, "/dev/ttyUSB9", true, "CP2102 USB to UART Bridge Controller, Silicon Labs"};

// Shorthand for the changes the rows expect.
PortChange in(const ListedPort& port) {
    return {PortChange::Kind::PluggedIn, port};
}
PortChange out(const ListedPort& port) {
    return {PortChange::Kind::PulledOut, port};
}
} // namespace

class AdaptersTest : public QObject {
    Q_OBJECT
private slots:
    void changesBetweenTwoLooks_data();
    void changesBetweenTwoLooks();
    void adapterWordsAsTheSystemGivesThem_data();
    void adapterWordsAsTheSystemGivesThem();
    void linkMadeAndRemovedIsSeen();
    void startedWatcherLooksByItself();
};

void AdaptersTest::changesBetweenTwoLooks_data() {
    QTest::addColumn<Ports>("before");
    QTest::addColumn<Ports>("after");
    QTest::addColumn<Changes>("changes");
    QTest::newRow("nothing changed") << Ports{kCom1, kFtdiOnCom5} << Ports{kCom1, kFtdiOnCom5} << Changes{};
    QTest::newRow("adapter plugged in")
        << Ports{kCom1, kNothingOnCom5} << Ports{kCom1, kFtdiOnCom5} << Changes{in(kFtdiOnCom5)};
    // Named as it was while there: the system knows nothing of it any more.
    QTest::newRow("adapter pulled out")
        << Ports{kCom1, kFtdiOnCom5} << Ports{kCom1, kNothingOnCom5} << Changes{out(kFtdiOnCom5)};
    // The same present device with different, non-empty words counts as one adapter pulled out and
    // another plugged in, the old one first.
    QTest::newRow("another adapter on the same device")
        << Ports{kFtdiOnCom5} << Ports{kProlificOnCom5} << Changes{out(kFtdiOnCom5), in(kProlificOnCom5)};
    // Words that were empty a look earlier and are filled in now are no change.
    QTest::newRow("adapter's words read a look later")
        << Ports{{5, "/dev/ttyUSB0", true, ""}} << Ports{kFtdiOnCom5} << Changes{};
    QTest::newRow("link made to a pseudo-terminal")
        << Ports{kNothingOnCom7} << Ports{kPtyOnCom7} << Changes{in(kPtyOnCom7)};
    QTest::newRow("link's pseudo-terminal gone")
        << Ports{kPtyOnCom7} << Ports{kGoneLinkOnCom7} << Changes{out(kPtyOnCom7)};
    // COM 1 now leads to a pseudo-terminal while /dev/ttyS0 stays present as COM 0: only the newly
    // reached device comes in, and nothing goes out, so changes follow devices rather than COM
    // numbers.
    QTest::newRow("link made to a device that stays")
        << Ports{kCom1, kNothingOnCom7}
        << Ports{{1, "/dev/pts/4", true, ""}, kNothingOnCom7, {0, "/dev/ttyS0", true, ""}}
        << Changes{in({1, "/dev/pts/4", true, ""})};
    QTest::newRow("link removed from a device that stays")
        << Ports{{7, "/dev/ttyS0", true, ""}, kCom1} << Ports{kNothingOnCom7, kCom1} << Changes{};
    // Two COM numbers on one device give a single change, named by the first one listed, COM 3.
    QTest::newRow("two COM numbers lead to one adapter")
        << Ports{{3, "/dev/ttyUSB0", false, ""}, kNothingOnCom5}
        << Ports{{3, "/dev/ttyUSB0", true, kFtdiOnCom5.adapter}, kFtdiOnCom5}
        << Changes{in({3, "/dev/ttyUSB0", true, kFtdiOnCom5.adapter})};
    // A device absent in both looks brings no change, even though COM 7 now names a different
    // path.
    QTest::newRow("absent device renamed only")
        << Ports{kGoneLinkOnCom7} << Ports{kNothingOnCom7} << Changes{};
    QTest::newRow("device no COM number leads to")
        << Ports{kCom1} << Ports{kCom1, kUnnumbered} << Changes{in(kUnnumbered)};
    // Every pulled-out port comes before every plugged-in one, whatever the listing order.
    QTest::newRow("out before in, each in listing order")
        << Ports{kCom1, kFtdiOnCom5, kNothingOnCom7, kUnnumbered}
        << Ports{kCom1, kNothingOnCom5, kPtyOnCom7, kUnnumbered} << Changes{out(kFtdiOnCom5), in(kPtyOnCom7)};
    // A present port missing from the later listing counts as pulled out too, as kUnnumbered
    // shows.
    QTest::newRow("everything pulled out at once")
        << Ports{kCom1, kFtdiOnCom5, kUnnumbered} << Ports{kNothingOnCom5}
        << Changes{out(kCom1), out(kFtdiOnCom5), out(kUnnumbered)};
    // From an empty earlier look, each present port comes in; the absent COM 5 does not.
    QTest::newRow("first look") << Ports{} << Ports{kCom1, kNothingOnCom5} << Changes{in(kCom1)};
}

void AdaptersTest::changesBetweenTwoLooks() {
    QFETCH(Ports, before);
    QFETCH(Ports, after);
    QFETCH(Changes, changes);
    QCOMPARE(portChanges(before, after), changes);
}

// The name is the device path, then description, manufacturer and "serial " with the number,
// joined by ", "; empty parts are dropped, and a manufacturer equal to the description is given
// once.
void AdaptersTest::adapterWordsAsTheSystemGivesThem_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("all known") << "FT232R USB UART"
                               << "FTDI"
                               << "A50285BI"
                               << "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A50285BI";
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << ""
                                   << "/dev/ttyUSB0";
    QTest::newRow("manufacturer as description") << "Prolific"
                                                 << "Prolific"
                                                 << ""
                                                 << "/dev/ttyUSB0, Prolific";
    QTest::newRow("serial number only") << ""
                                        << ""
                                        << "0001"
                                        << "/dev/ttyUSB0, serial 0001";
    // Control characters such as ESC, CR, LF and BEL are dropped, but the printable "[2J" that
    // followed ESC stays.
    QTest::newRow("escape sequence") << "FT232R\x1b[2J USB UART"
                                     << "FTDI\r\n"
                                     << "A5\x07"
                                     << "/dev/ttyUSB0, FT232R[2J USB UART, FTDI, serial A5";
    // Unicode line separators, direction overrides and zero-width characters are dropped too,
    // without a space put in their place.
    QTest::newRow("line and format characters")
        << QString("USB\u2028UART") << QString("\u202eITDF") << QString("A5\u200b0")
        << "/dev/ttyUSB0, USBUART, ITDF, serial A50";
    QTest::newRow("only controls") << "\x1b\x1b"
                                   << "\t"
                                   << "\n"
                                   << "/dev/ttyUSB0";
}

void AdaptersTest::adapterWordsAsTheSystemGivesThem() {
    QFETCH(QString, description);
    QFETCH(QString, manufacturer);
    QFETCH(QString, serialNumber);
    QFETCH(QString, name);
    QCOMPARE(adapterName("/dev/ttyUSB0", AdapterFacts{description, manufacturer, serialNumber}), name);
}

// A comN link made to a pseudo-terminal is a port plugged in on COM n; the
// pseudo-terminal gone is one pulled out, named as it was.
void AdaptersTest::linkMadeAndRemovedIsSeen() {
    // Unlinked, COM 7 leads to /dev/ttyUSB2 (see the end of this test); a real device there would
    // make the expected "absent" states false.
    if (QFileInfo::exists("/dev/ttyUSB2")) QSKIP("COM 7 leads to an adapter on this machine");
    QTemporaryDir folder;
    Pty pty;
    QVERIFY(pty.isValid());
    // The canonical path is the form in which the listing names the linked device, so the expected
    // ports below compare equal.
    const QString device = QFileInfo(pty.devicePath()).canonicalFilePath();
    PortWatcher watcher(folder.path());
    QSignalSpy changed(&watcher, &PortWatcher::changed);
    // The first take emits changed once with an empty list, unlike portChanges from an empty look;
    // a second take of an unchanged listing emits nothing.
    watcher.take(listedPorts(folder.path()));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<Changes>(), Changes{});
    watcher.take(listedPorts(folder.path()));
    QCOMPARE(changed.size(), 1);

    // A link named com7 in the watched folder makes COM 7 lead to the pseudo-terminal.
    QVERIFY(QFile::link(pty.devicePath(), folder.filePath("com7")));
    watcher.take(listedPorts(folder.path()));
    QCOMPARE(changed.size(), 2);
    const ListedPort com7{7, device, true, ""};
    QCOMPARE(changed.at(1).at(0).value<Changes>(), Changes{in(com7)});
    // ports() is indexed from zero, so COM 7 is at index 6.
    QCOMPARE(watcher.ports().at(6), com7);

    // With the pseudo-terminal closed its device is absent, and the change names the port as it
    // was while present.
    pty.close();
    watcher.take(listedPorts(folder.path()));
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(2).at(0).value<Changes>(), Changes{out(com7)});
    QCOMPARE(watcher.ports().at(6), (ListedPort{7, device, false, ""}));

    // The link removed: COM 7 leads where it does by default, and nothing came or went.
    QVERIFY(QFile::remove(folder.filePath("com7")));
    // The listing differs again, since COM 7 now names /dev/ttyUSB2, so changed is emitted, though
    // with no change in it.
    watcher.take(listedPorts(folder.path()));
    QCOMPARE(watcher.ports().at(6), (ListedPort{7, "/dev/ttyUSB2", false, ""}));
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.at(3).at(0).value<Changes>(), Changes{});
}

// Started, the watcher looks on its own: a link made is seen without being asked.
void AdaptersTest::startedWatcherLooksByItself() {
    QTemporaryDir folder;
    Pty pty;
    QVERIFY(pty.isValid());
    PortWatcher watcher(folder.path());
    QSignalSpy changed(&watcher, &PortWatcher::changed);
    watcher.start();
    // Waits up to 15 s for the watcher's first look on its own, then below for the com11 link to
    // be noticed without any take() call.
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 15000);
    QVERIFY(QFile::link(pty.devicePath(), folder.filePath("com11")));
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 15000);
    const ListedPort com11{11, QFileInfo(pty.devicePath()).canonicalFilePath(), true, ""};
    QCOMPARE(changed.at(1).at(0).value<Changes>(), Changes{in(com11)});
}

// Runs the slots under a QCoreApplication; none of these tests needs a GUI.
QTEST_GUILESS_MAIN(AdaptersTest)
#include "tst_adapters.moc"
