#include "serial/LinkTimer.h"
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
    void droppedReplyIsAskedAgain();
    void silentModuleEndsTheReadWithABox();
    void valuesEqualToTheResetNotice_data();
    void valuesEqualToTheResetNotice();
    void lateBlocks_data();
    void lateBlocks();
    void everyResetNoticeOpensAFullWindow();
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
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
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

void ReadEndToEndTest::droppedReplyIsAskedAgain() {
    ModuleBench bench(ModuleBench::distinctValues() + QStringList{"--drop", "6"});
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    bench.read();
    bench.expectDistinctValues();
    QCOMPARE(bench.module->frames("read"), 22);
    QVERIFY(boxes.texts.isEmpty());
}

// The module goes quiet in the middle of a read: the read gives up after three
// unanswered requests for the block and says what to check.
void ReadEndToEndTest::silentModuleEndsTheReadWithABox() {
    ModuleBench bench(ModuleBench::distinctValues() + QStringList{"--silent-from", "6"});
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command3"));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 8000);
    const int unanswered = 6;
    QVERIFY2(boxes.texts.first().startsWith("The module did not answer block 6."),
             qPrintable(boxes.texts.first()));
    QCOMPARE(bench.status(), QString(" Read ERROR !"));
    QCOMPARE(bench.window.session().readStep(), qint16(0));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
    QVERIFY(!bench.control<LinkTimer>("Timer1")->isEnabled());
    // Asked for three times in all, then no more.
    const QByteArray request = QByteArray(1, char(0xD2)) + char(0x30 + unanswered);
    QCOMPARE(bench.module->received().count(request), 3);
    QTest::qWait(700);
    QCOMPARE(bench.module->received().count(request), 3);
}

void ReadEndToEndTest::valuesEqualToTheResetNotice_data() {
    QTest::addColumn<QStringList>("line");
    QTest::newRow("whole replies") << QStringList{};
    QTest::newRow("one byte at a time") << QStringList{"--chunks", "1-1"};
}

// An open-sense time of 164 travels as the byte 0xA4, as does a flags byte of SMS-BAT,
// GSM-2 for SMS and SMS-START: in the replies they are values, not reset notices.
void ReadEndToEndTest::valuesEqualToTheResetNotice() {
    QFETCH(QStringList, line);
    ModuleBench bench(QStringList{"--set", "7=a4", "--set", "5=a4a4", "--set", "17=41a442"} + line);
    bench.openAndEnterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
    bench.read();
    QCOMPARE(bench.text(Field::OPsense), QString("164"));
    QCOMPARE(bench.text(Field::APNun), QString::fromLatin1("A\xA4"
                                                           "B"));
    for (const char* checks : {"Check9_%1", "Check8_%1"})
        for (int i = 0; i < 8; ++i)
            QCOMPARE(bench.control<QCheckBox>(qPrintable(QString(checks).arg(i)))->isChecked(),
                     i == 2 || i == 5 || i == 7);
    QCOMPARE(bench.text(Field::Obj), QString("0001"));
    QCOMPARE(bench.module->frames("read"), 21);
    QVERIFY(bench.field(Field::OPsense)->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QCOMPARE(bench.status(), QString(" Program mode "));
}

void ReadEndToEndTest::lateBlocks_data() {
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("failsAt"); // 0: read whole
    QTest::newRow("13 at 1.7 s: asked twice") << "13" << 1700 << 0;
    QTest::newRow("1, 13 and 16 at 3.3 s: asked three times") << "1,13,16" << 3300 << 0;
    QTest::newRow("1 at 4.5 s: beyond three requests") << "1" << 4500 << 1;
}

// A module slow to fetch some blocks answers every request for them, late. The read
// ends with every value where it belongs, or fails naming the block; never is an
// answer taken for the next block's.
void ReadEndToEndTest::lateBlocks() {
    QFETCH(QString, blocks);
    QFETCH(int, delay);
    QFETCH(int, failsAt);
    ModuleBench bench(ModuleBench::distinctValues() +
                      QStringList{"--delay-block", blocks, "--delay", QString::number(delay)});
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command3"));
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.session().readStep() == 0, 40000);
    if (failsAt) {
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("block %1").arg(failsAt)),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(bench.status(), QString(" Read ERROR !"));
        for (Field f : {Field::GSMnum, Field::GSMnum_text, Field::Obj, Field::Test})
            QCOMPARE(bench.text(f), QString());
        return;
    }
    bench.expectDistinctValues();
    QVERIFY(boxes.texts.isEmpty());
    const int asked = delay > 3000 ? 3 : 2;
    for (const QString& k : blocks.split(','))
        QCOMPARE(bench.module->received().count(QByteArray(1, char(0xD2)) + char(0x30 + k.toInt())), asked);
}

// A second notice late in the first window opens a full window of its own: "Program"
// a second after it still works, although the first window would have closed.
void ReadEndToEndTest::everyResetNoticeOpensAFullWindow() {
    ModuleBench bench;
    click(bench.control<QPushButton>("Command2"));
    bench.module->resetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    QTest::qWait(1700);
    bench.module->resetNotice();
    QTest::qWait(1000);
    QVERIFY(bench.window.session().resetSeen());
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Program mode "));
    QVERIFY(bench.window.session().programMode());
}

// The window closes unanswered: "Program" goes away and the caption says what to do.
void ReadEndToEndTest::programClickedAfterTheResetWindow() {
    ModuleBench bench;
    click(bench.control<QPushButton>("Command2"));
    bench.module->resetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    QVERIFY(bench.control<QPushButton>("Command5")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(bench.status(), QString(" Reset the module "), 3000);
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command4")->isEnabled());
    QVERIFY(!bench.window.session().programMode());
    // The next notice offers "Program" again, and it works.
    bench.module->resetNotice();
    QTRY_VERIFY(bench.control<QPushButton>("Command5")->isEnabled());
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Program mode "));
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
    // The read stops with the line: no request waits on a closed port.
    QCOMPARE(bench.window.session().readStep(), qint16(0));
    QCOMPARE(bench.status(), QString(" Read ERROR !"));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());

    // The module is back on a new line; the operator reopens and reads it all.
    bench.startModule(ModuleBench::distinctValues());
    bench.openAndEnterProgramMode();
    bench.read();
    bench.expectDistinctValues();
}

void ReadEndToEndTest::activeLeavesProgramMode() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
    click(bench.control<QPushButton>("Command6"));
    QTRY_VERIFY(bench.module->received().endsWith(char(0xFA)));
    QVERIFY(!bench.window.session().programMode());
    QCOMPARE(bench.module->report().value("programMode").toBool(), false);
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
    // The window says where the module is and offers nothing the module would ignore.
    QCOMPARE(bench.status(), QString(" Active mode "));
    for (const char* button : {"Command1", "Command3", "Command4", "Command5", "Command6"})
        QVERIFY2(!bench.control<QPushButton>(button)->isEnabled(), button);
    QVERIFY(!bench.field(Field::Obj)->isEnabled());
    // The next reset notice works as always.
    bench.module->resetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Program mode "));
    bench.read();
    QCOMPARE(bench.text(Field::Obj), QString("0001"));
}

QTEST_MAIN(ReadEndToEndTest)
#include "tst_read_end_to_end.moc"
