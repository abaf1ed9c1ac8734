#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"

using namespace zuvori;
using namespace zuvori::test;

namespace {
QByteArray readRequests(int from, int to) {
    QByteArray requests;
    for (int k = from; k <= to; ++k)
        requests.append(char(0xD2)).append(char(0x30 + k));
    return requests;
}
} // namespace

// The tool against the simulated module, over a real pseudo-terminal and QSerialPort.
class ReadEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void fullRead_data();
    void fullRead();
    void malformedRepliesAreAskedAgain();
    void droppedReplyStallsUntilANewRead();
    void resetNoticeInsideAReply();
    void programClickedAfterTheResetWindow();
    void hangUpDuringARead();
    void activeLeavesProgramMode();
};

void ReadEndToEndTest::fullRead_data() {
    QTest::addColumn<QStringList>("line");
    QTest::newRow("whole replies") << QStringList{};
    QTest::newRow("one byte at a time") << QStringList{"--chunks", "1-1"};
    QTest::newRow("random pieces, leading &, padded numbers")
        << QStringList{"--chunks", "1-6", "--ampersand", "--fill-phone", "--seed", "7"};
    QTest::newRow("paced at 19200 baud, answering late") << QStringList{"--paced", "--delay", "20"};
    QTest::newRow("noise before some replies") << QStringList{"--garbage", "30", "--seed", "3"};
}

void ReadEndToEndTest::fullRead() {
    QFETCH(QStringList, line);
    ModuleBench bench(ModuleBench::distinctValues() + line);
    bench.openAndEnterProgramMode();
    // Inside the reset window every chunk starts afresh; pieces are assembled after it.
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.linkState().resetSeen == 0, 3000);
    bench.read();
    bench.expectDistinctValues(line.contains("--garbage"));
    const QByteArray received = bench.module->received();
    if (line.contains("--garbage")) {
        // Noise in front of a fixed-shape reply makes it be asked for again; the
        // request for block 21 went out, perhaps followed by the one for index 0.
        QVERIFY(received.contains(readRequests(21, 21)));
    } else {
        QCOMPARE(received, QByteArray(1, char(0x84)) + readRequests(1, 21));
    }
}

void ReadEndToEndTest::malformedRepliesAreAskedAgain() {
    ModuleBench bench(ModuleBench::distinctValues() + QStringList{"--malformed", "3,16"});
    bench.openAndEnterProgramMode();
    bench.read();
    bench.expectDistinctValues();
    QCOMPARE(bench.module->frames("read"), 23);
}

void ReadEndToEndTest::droppedReplyStallsUntilANewRead() {
    ModuleBench bench(ModuleBench::distinctValues() + QStringList{"--drop", "6"});
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command3"));
    QTRY_COMPARE(bench.module->frames("read"), 6);
    QTest::qWait(700);
    QCOMPARE(bench.window.linkState().readStep, qint16(6));
    QCOMPARE(bench.module->frames("read"), 6);
    bench.read(); // a new "Read par." recovers
    bench.expectDistinctValues();
}

void ReadEndToEndTest::resetNoticeInsideAReply() {
    // An open-sense time of 164 travels as the byte 0xA4, the reset notice.
    ModuleBench bench({"--set", "7=a4"});
    bench.openAndEnterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.linkState().resetSeen == 0, 3000);
    bench.read();
    QCOMPARE(bench.text(Field::OPsense), QString("164"));
    QCOMPARE(bench.text(Field::Obj), QString("0001"));
    QCOMPARE(bench.module->frames("read"), 21);
    // The read went on with the controls locked, as after any reset notice.
    QVERIFY(!bench.field(Field::OPsense)->isEnabled());
    QVERIFY(bench.control<QPushButton>("Command5")->isEnabled());
}

void ReadEndToEndTest::programClickedAfterTheResetWindow() {
    ModuleBench bench;
    click(bench.control<QPushButton>("Command2"));
    bench.module->resetNotice(); // starts the tool's two-second reset timer
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    QTest::qWait(1700);
    bench.module->resetNotice(); // the module's own window is fresh; the tool's closes at its next tick
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.linkState().resetSeen == 0, 3000);
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Device ERROR !"));
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command4")->isEnabled());
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
    QCOMPARE(bench.module->frames("write"), 0);
}

void ReadEndToEndTest::hangUpDuringARead() {
    ModuleBench bench({"--hang-up-after", "5"});
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command3"));
    QTRY_VERIFY_WITH_TIMEOUT(!bench.port.isOpen(), 5000);
    QVERIFY(bench.control<QComboBox>("cmbPort2")->isEnabled());
    QCOMPARE(bench.control<QPushButton>("Command2")->toolTip(), QString("OPEN COM Port"));
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(bench.window.linkState().readStep, qint16(5));

    // The module is back on a new line; the operator reopens and reads it all.
    bench.startModule(ModuleBench::distinctValues());
    bench.openAndEnterProgramMode();
    bench.read();
    bench.expectDistinctValues();
}

void ReadEndToEndTest::activeLeavesProgramMode() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command6"));
    QTRY_VERIFY(bench.module->received().endsWith(char(0xFA)));
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
    QCOMPARE(bench.module->report().value("programMode").toBool(), false);
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
}

QTEST_MAIN(ReadEndToEndTest)
#include "tst_read_end_to_end.moc"
