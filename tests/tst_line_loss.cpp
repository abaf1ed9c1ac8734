// The line lost, the port closed or the module reset while the session works: it stops
// at once, says so, and leaves the controls as they must be.
#include "model/ParameterCatalogue.h"

#include "support/ProgramModeSession.h"

#include <QTest>

using namespace zuvori;
using zuvori::test::Button;
using zuvori::test::reply;
using Session = zuvori::test::ProgramModeSession;

Q_DECLARE_METATYPE(zuvori::Field)

class LineLossTest : public QObject {
    Q_OBJECT
private slots:
    void lostLine_data();
    void lostLine();
    void closedPortStopsAtOnce_data();
    void closedPortStopsAtOnce();
    void activeOnAClosedPortSaysItWasNotSent();
    void resetDuringAWriteKeepsTheControlsLocked();
    void resetAfterProgramModeNeedsANewConfirmation();
};

void LineLossTest::lostLine_data() {
    // The stage is how far the session gets before the line is lost, the caption is the status
    // expected afterwards, and the box flag says whether exactly one message about a partly
    // written configuration must appear.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("box");
    QTest::newRow("writing block 9") << "write"
                                     << " Write ERROR !" << true;
    QTest::newRow("awaiting the last acknowledgement") << "ack"
                                                       << " Write ERROR !" << true;
    QTest::newRow("reading back") << "readback"
                                  << " Write ERROR !" << true;
    QTest::newRow("reading") << "read"
                             << " Read ERROR !" << false;
    QTest::newRow("idle in program mode") << "idle"
                                          << " Program mode " << false;
}

// Each row drives the session to its stage, then cuts the line and checks that every step counter,
// timer and the bar are back at zero whatever the stage was.
void LineLossTest::lostLine() {
    QFETCH(QString, stage);
    QFETCH(QString, caption);
    QFETCH(bool, box);
    Session s;
    if (stage == "write") {
        s.write();
        // Each write pace tick sends one block, so after eight ticks blocks 1 to 8 are out and
        // block 9 is next, as the row's name says.
        for (int i = 0; i < 8; ++i)
            s.tick(SessionTimer::WritePace);
    } else if (stage == "ack" || stage == "readback") {
        // All frames go out and the session waits for the last acknowledgement; for the read-back
        // row, "!" is that acknowledgement and the read request tick then asks for block 1.
        s.writeFrames();
        if (stage == "readback") {
            s.receive("!");
            s.tick(SessionTimer::ReadRequest);
        }
    } else if (stage == "read") {
        s.startRead();
        // Block 1's reply is taken, so the read is left waiting on block 2.
        s.receive(reply("\x03"
                        "359"));
    }
    // The count is kept so that a write pace tick after the loss can be shown to add nothing.
    const int sentBefore = s.view.sent.size();
    s.lineInterrupted();
    QCOMPARE(s.view.status, caption);
    QCOMPARE(s.view.progress, 0);
    QCOMPARE(s.session.writeStep(), qint16(0));
    QCOMPARE(s.session.readStep(), qint16(0));
    for (SessionTimer t : {SessionTimer::ReadRequest, SessionTimer::WritePace, SessionTimer::ReplyTimeout,
                           SessionTimer::AckTimeout})
        QVERIFY(!s.timer(t));
    QCOMPARE(s.view.messages.size(), box ? 1 : 0);
    if (box) QVERIFY(s.view.messages.first().contains("partly written configuration"));
    // Nothing more goes out and the bar does not run on.
    s.tick(SessionTimer::WritePace);
    QCOMPARE(s.view.sent.size(), sentBefore);
    QCOMPARE(s.view.progress, 0);
    QVERIFY(s.button(Button::Read));
    QVERIFY(s.button(Button::Active));
}

// The write flag picks "Write par." or "Read par.", and the box text is what the single message
// must contain.
void LineLossTest::closedPortStopsAtOnce_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("box");
    QTest::newRow("Write par.") << true << "partly written configuration";
    QTest::newRow("Read par.") << false << "the COM port is closed";
}

void LineLossTest::closedPortStopsAtOnce() {
    QFETCH(bool, write);
    QFETCH(QString, box);
    Session s;
    // The port is gone before anything starts, so the very first send already fails.
    s.portLost();
    if (write) {
        s.write();
        s.tick(SessionTimer::WritePace);
        s.tick(SessionTimer::WritePace);
    } else {
        s.startRead();
    }
    QCOMPARE(s.view.status, QString(write ? " Write ERROR !" : " Read ERROR !"));
    // 21 is the last block's number; the bar must never have reached it, not even for a moment.
    QVERIFY(!s.view.progressHistory.contains(21));
    QCOMPARE(s.view.progress, 0);
    QVERIFY(!s.timer(SessionTimer::WritePace));
    QVERIFY(!s.timer(SessionTimer::ReadRequest));
    QVERIFY(!s.timer(SessionTimer::ReplyTimeout));
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY2(s.view.messages.first().contains(box), qPrintable(s.view.messages.first()));
}

// "Active" that cannot reach the module does not claim the module went active.
void LineLossTest::activeOnAClosedPortSaysItWasNotSent() {
    Session s;
    s.portLost();
    s.active();
    QCOMPARE(s.view.messages.size(), 1);
    QVERIFY(s.view.messages.first().startsWith("\"Active\" could not be sent"));
    QVERIFY(!s.view.statusHistory.contains(" Active mode "));
    QVERIFY(s.session.programMode());
    QVERIFY(s.button(Button::Active));
}

// 0xA4 is the module's reset notice, and it drops the held program mode partway through the write.
void LineLossTest::resetDuringAWriteKeepsTheControlsLocked() {
    Session s;
    s.write();
    s.tick(SessionTimer::WritePace);
    s.receive(QByteArray(1, char(0xA4))); // the module was reset
    QVERIFY(!s.view.screen.programModeHeld());
    // Because program mode is no longer held, the line loss leaves Read and Active locked and
    // offers only Program.
    s.lineInterrupted();
    QCOMPARE(s.view.status, QString(" Write ERROR !"));
    QVERIFY(!s.button(Button::Read));
    QVERIFY(!s.button(Button::Active));
    QVERIFY(s.button(Button::Program));
}

// The module was in program mode and is reset: it has left program mode, so a window
// that closes unanswered says so and takes "Program" away, as after any other notice.
void LineLossTest::resetAfterProgramModeNeedsANewConfirmation() {
    Session s;
    QCOMPARE(s.view.status, QString(" Program mode "));
    s.receive(QByteArray(1, char(0xA4)));
    QCOMPARE(s.view.status, QString(" RESET "));
    // The reset window closes without any confirmation, so the status asks for a reset and both
    // Program and Read are taken away.
    s.tick(SessionTimer::ResetWindow);
    QCOMPARE(s.view.status, QString(" Reset the module "));
    QVERIFY(!s.button(Button::Program));
    QVERIFY(!s.button(Button::Read));
    // Confirmed again inside the next window, all is as before.
    s.receive(QByteArray(1, char(0xA4)));
    // 0xC2 follows the notice inside the new window, which counts as the confirmation the test
    // expects.
    s.receive(QByteArray(1, char(0xC2)));
    s.tick(SessionTimer::ResetWindow);
    QCOMPARE(s.view.status, QString(" Program mode "));
    QVERIFY(s.button(Button::Read));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no widgets are created.
QTEST_GUILESS_MAIN(LineLossTest)
#include "tst_line_loss.moc"
