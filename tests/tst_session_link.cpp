// The module session over a real port with no window at all, as a command-line program
// would run it: the link alone reads and writes the simulated module.
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"
#include "support/SimulatorProcess.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;
using zuvori::test::SimulatorProcess;

namespace {
// Members initialise in declaration order: the directory, the simulator, the port and then the
// link. So the directory exists before the simulator and the port are given paths in it, and the
// port exists before the link binds to it.
struct HeadlessLink {
    QTemporaryDir links;
    SimulatorProcess module;
    SerialPort port{links.path()};
    SessionLink link{port};
    // Every batch the link emits is appended here in arrival order. The list is never cleared, so
    // saw() searches the whole history.
    QList<SessionEvent> events;

    explicit HeadlessLink(const QStringList& moduleArguments)
        : module(links.filePath("com1"), QStringList{"--quiet-start"} + moduleArguments) {
        QObject::connect(&link, &SessionLink::eventsReady,
                         [this](const QList<SessionEvent>& more) { events << more; });
    }
    // True once any collected event holds the alternative Event.
    template <typename Event> bool saw() const {
        return std::any_of(events.begin(), events.end(),
                           [](const SessionEvent& e) { return std::holds_alternative<Event>(e); });
    }
    ModuleSession::Phase phase() const { return link.session().phase(); }

    // Opens COM 1, has the module reset and answers its notice at once.
    void enterProgramMode() {
        port.setPortNumber(1);
        QVERIFY(port.open());
        link.lineOpened();
        module.resetNotice();
        // The notice reaches the session only through the event loop, so the test waits for the
        // reset window before program() is issued.
        QTRY_COMPARE(phase(), ModuleSession::Phase::ResetWindow);
        link.program();
        QTRY_VERIFY(link.session().programMode());
    }
};
} // namespace

class SessionLinkTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheModule();
    void writesAndVerifies();
};

void SessionLinkTest::readsTheModule() {
    // The --set arguments give the simulated module stored values ahead of the session. The checks
    // below are what the read must decode from them.
    HeadlessLink h({"--set", "3=333230303432", "--set", "5=1589", "--set", "16=696e7465726e6574"});
    h.enterProgramMode();
    h.link.read();
    // Ten seconds allows the whole round of block requests over the port.
    QTRY_VERIFY_WITH_TIMEOUT(h.saw<event::ReadCompleted>(), 10000);
    const ParameterValues& held = h.link.session().values();
    QCOMPARE(held.text(Field::Sys), QString("3"));
    QCOMPARE(held.text(Field::RF), QString("2"));
    QCOMPARE(held.text(Field::Obj), QString("0042"));
    QCOMPARE(held.flags9, quint8(0x15));
    QCOMPARE(held.flags8, quint8(0x89));
    QCOMPARE(held.text(Field::APN), QString("internet"));
    QCOMPARE(held.text(Field::GSMnum), QString("359"));
    QCOMPARE(held.text(Field::RingTime), QString("2"));
    QCOMPARE(held.ringMode, std::optional<quint8>(1));
    QVERIFY(!h.saw<event::ReadFailed>());
    QCOMPARE(h.phase(), ModuleSession::Phase::Program);
}

void SessionLinkTest::writesAndVerifies() {
    HeadlessLink h({});
    h.enterProgramMode();
    ParameterValues wanted;
    for (const Parameter& p : parameters())
        wanted.text(p.field) = QString::fromLatin1(p.defaultText);
    wanted.text(Field::Obj) = "42";
    wanted.text(Field::GSMnum) = "+359888765432";
    wanted.text(Field::APNps) = "s3cret";
    wanted.flags9 = 0x81;
    wanted.flags8 = 0x02;
    wanted.ringMode = 0;
    wanted.outputReverse = true;
    // The source returns a copy of `wanted` on each call. It captures by reference, so `wanted`
    // must outlive the write, and it does, because the test waits for verification in this scope.
    h.link.setValuesSource([&wanted] { return wanted; });
    h.link.write(wanted);
    // write() enters Writing at once, before any event-loop turn.
    QCOMPARE(h.phase(), ModuleSession::Phase::Writing);
    QTRY_VERIFY_WITH_TIMEOUT(h.saw<event::WriteVerified>(), 20000);
    QVERIFY(!h.saw<event::WriteFailed>());
    // stored(n) gives the raw bytes the simulated module holds for block n. Block 3 ends with Obj
    // "42" padded to "0042".
    QCOMPARE(h.module.stored(3), QByteArray("110042"));
    QCOMPARE(h.module.stored(1), QByteArray("+359888765432"));
    QCOMPARE(h.module.stored(18), QByteArray("s3cret"));
    // flags9 and flags8 are stored together in block 5, flags9 first, given as exactly two bytes.
    QCOMPARE(h.module.stored(5), QByteArray("\x81\x02", 2));
    // ringMode 0 and outputReverse true each go out as one raw byte, in blocks 20 and 21.
    QCOMPARE(h.module.stored(20), QByteArray(1, '\0'));
    QCOMPARE(h.module.stored(21), QByteArray(1, '\1'));
}

QTEST_GUILESS_MAIN(SessionLinkTest)
#include "tst_session_link.moc"
