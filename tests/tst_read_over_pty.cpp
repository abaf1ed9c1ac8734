/*
 * Drives the whole window against a scripted module over a pseudo-terminal, clicking buttons by
 * object name and checking both what the module received and what the window shows. Each test
 * builds its own ModuleBench, sets any fault on the module and usually enters program mode before
 * it reads: split replies, a malformed or dropped block, a late program click, a hang-up, or
 * leaving program mode.
 */
#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"

#include <QFile>

using namespace zuvori;
using namespace zuvori::test;

class ReadOverPtyTest : public QObject {
    Q_OBJECT
private slots:
    void fullRead_data();
    void fullRead();
    void malformedReplyIsAskedAgain();
    void droppedReplyStallsUntilANewRead();
    void programClickedTooLate();
    void hangUpDuringARead();
    void activeLeavesProgramMode();
};

// Size 0 sends each reply whole and size 1 sends it byte by byte; both rows must end with the same
// values and requests.
void ReadOverPtyTest::fullRead_data() {
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("whole replies") << 0;
    QTest::newRow("one byte at a time") << 1;
}

void ReadOverPtyTest::fullRead() {
    QFETCH(int, chunkSize);
    ModuleBench bench;
    bench.storeDistinctValues();
    bench.module->chunkSize = chunkSize;
    bench.openAndEnterProgramMode();
    // Inside the reset window every chunk starts afresh; pieces are assembled after it.
    if (chunkSize > 0) QTRY_VERIFY_WITH_TIMEOUT(bench.window.linkState().resetSeen == 0, 3000);
    click(bench.control<QPushButton>("Command3"));
    QCOMPARE(bench.status(), QString(" Read... "));
    QCOMPARE(bench.text(Field::Obj), QString());
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
    QCOMPARE(bench.module->readRequests, 21);
    // The module must have seen one 0x84, then each block's request in order: 0xD2 followed by
    // 0x30 plus the block, so block 1 is 0xD2 0x31 and block 21 is 0xD2 0x45.
    QByteArray requests;
    for (int k = 1; k <= 21; ++k)
        requests.append(char(0xD2)).append(char(0x30 + k));
    QCOMPARE(bench.module->received, QByteArray(1, char(0x84)) + requests);
}

void ReadOverPtyTest::malformedReplyIsAskedAgain() {
    ModuleBench bench;
    bench.storeDistinctValues();
    bench.module->malformedOnce = {3, 16};
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command3"));
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
    // Blocks 3 and 16 each come malformed once and are asked once more, so 21 requests plus 2
    // gives 23.
    QCOMPARE(bench.module->readRequests, 23);
}

void ReadOverPtyTest::droppedReplyStallsUntilANewRead() {
    ModuleBench bench;
    bench.storeDistinctValues();
    bench.module->dropOnce = {6};
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command3"));
    QTRY_COMPARE(bench.module->readRequests, 6);
    // A dropped reply brings no re-ask over this wait: the step and the request count both stay at
    // 6 until the read is clicked again.
    QTest::qWait(700);
    QCOMPARE(bench.window.linkState().readStep, qint16(6));
    QCOMPARE(bench.module->readRequests, 6);
    click(bench.control<QPushButton>("Command3"));
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
}

void ReadOverPtyTest::programClickedTooLate() {
    ModuleBench bench;
    click(bench.control<QPushButton>("Command2"));
    bench.module->sendResetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    // Past that window the program click meets only a Device ERROR.
    QTest::qWait(2100); // past the reset window
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Device ERROR !"));
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled());
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
}

void ReadOverPtyTest::hangUpDuringARead() {
    ModuleBench bench;
    bench.module->hangUpAfterReads = 5;
    bench.openAndEnterProgramMode();
    // Built before the click so that any box the hang-up raises would be collected; none may
    // appear.
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command3"));
    QTRY_VERIFY_WITH_TIMEOUT(!bench.port.isOpen(), 5000);
    QVERIFY(bench.control<QComboBox>("cmbPort2")->isEnabled());
    QCOMPARE(bench.control<QPushButton>("Command2")->toolTip(), QString("OPEN COM Port"));
    QVERIFY(boxes.texts.isEmpty());

    // The module comes back on a new line; the operator reopens and reads it all.
    bench.module.reset();
    bench.pty = std::make_unique<Pty>();
    bench.module = std::make_unique<ScriptedModule>(*bench.pty);
    bench.storeDistinctValues();
    // com1 is pointed at the new pty so that reopening the port reaches the new module.
    QFile::remove(bench.links.filePath("com1"));
    QFile::link(bench.pty->devicePath(), bench.links.filePath("com1"));
    click(bench.control<QPushButton>("Command2"));
    QVERIFY(bench.port.isOpen());
    click(bench.control<QPushButton>("Command3")); // still in program mode
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
}

void ReadOverPtyTest::activeLeavesProgramMode() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command6"));
    // Waits until the last byte the module took is 0xFA.
    QTRY_VERIFY(bench.module->received.endsWith(char(0xFA)));
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
}

QTEST_MAIN(ReadOverPtyTest)
#include "tst_read_over_pty.moc"
