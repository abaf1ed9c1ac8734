/*
 * Runs the window against a simulated module over a pseudo-terminal through ModuleBench, reading
 * the module's write-frame counter and stored blocks as plain fields and the window's writeStep
 * and readStep through linkState(). It covers an edit, write and read-back cycle, a refused value,
 * a refused second "Write par." during a write, and the operator closing the port during a write.
 * Here a completed write returns the status to " Program mode ". A write whose port was closed
 * stays at writeStep 22 with " Write... " shown and no read-back.
 */
#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"
#include "ui/WindowTimer.h"

#include <QApplication>
#include <QMessageBox>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// The label's WindowText colour turns red (255, 0, 0) on a refusal and returns to the
// application's ButtonText colour after a read.
QColor labelColour(ModuleBench& bench, const char* label) {
    return bench.control<QLabel>(label)->palette().color(QPalette::WindowText);
}
} // namespace

class WriteOverPtyTest : public QObject {
    Q_OBJECT
private slots:
    void technicianEditsWritesAndReadsBack();
    void wrongFieldIsMarkedAndNothingIsSent();
    void ticksGoOnWhileTheBoxIsOpen();
    void closedPortDoesNotPretendToSucceed();
};

void WriteOverPtyTest::technicianEditsWritesAndReadsBack() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    // A full read comes first, so the edits below change values that came from the module.
    click(bench.control<QPushButton>("Command3"));
    bench.waitForReadToEnd();

    // The fields are found by their object names, so renaming a control in the window breaks these
    // lookups.
    typeOver(bench.window.findChild<QLineEdit*>("txGSMnum"), "+359888765432");
    typeOver(bench.window.findChild<QLineEdit*>("txObj"), "42");
    typeOver(bench.window.findChild<QLineEdit*>("txALsense"), "120");
    typeOver(bench.window.findChild<QLineEdit*>("txRele"), "250");
    typeOver(bench.window.findChild<QLineEdit*>("txAPN"), "internet.example.bg");
    typeOver(bench.window.findChild<QLineEdit*>("txAPNps"), "s3cret");
    click(bench.control<QCheckBox>("Check9_1"));
    click(bench.control<QCheckBox>("Check10"));
    click(bench.control<QRadioButton>("Option1_1"));

    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    QCOMPARE(bench.status(), QString(" Write... "));
    QCOMPARE(bench.text(Field::Obj), QString("0042"));
    // 21 write frames is one per block; readStep reaching 0 afterwards marks the end of the
    // read-back.
    QTRY_VERIFY_WITH_TIMEOUT(bench.module->writeFrames == 21, 15000);
    bench.waitForReadToEnd();
    QTRY_COMPARE(bench.window.linkState().readStep, qint16(0));
    QVERIFY(boxes.texts.isEmpty());

    // The module stored what was typed...
    const auto& stored = bench.module->stored;
    // stored is indexed by block number, so numbers such as Output 250 in block 6 are kept as
    // single raw bytes and texts such as the APN as their characters.
    QCOMPARE(stored.at(1), QByteArray("+359888765432"));
    QCOMPARE(stored.at(3), QByteArray("110042"));
    QCOMPARE(stored.at(5), QByteArray("\xC2\x02", 2));
    QCOMPARE(stored.at(6), QByteArray(1, char(250)));
    QCOMPARE(stored.at(9), QByteArray(1, char(120)));
    QCOMPARE(stored.at(16), QByteArray("internet.example.bg"));
    QCOMPARE(stored.at(18), QByteArray("s3cret"));
    QCOMPARE(stored.at(20), QByteArray(1, '\0'));
    QCOMPARE(stored.at(21), QByteArray(1, char(1)));
    // ...and the window, read back from it, shows the same.
    QCOMPARE(bench.text(Field::GSMnum), QString("+359888765432"));
    QCOMPARE(bench.text(Field::Obj), QString("0042"));
    QCOMPARE(bench.text(Field::ALsense), QString("120"));
    QCOMPARE(bench.text(Field::APN), QString("internet.example.bg"));
    QVERIFY(bench.control<QCheckBox>("Check9_1")->isChecked());
    QVERIFY(bench.control<QCheckBox>("Check10")->isChecked());
    QVERIFY(bench.control<QRadioButton>("Option1_1")->isChecked());
    // When writeStep is back to 0, the status returns to " Program mode " instead of showing a
    // separate verified caption.
    QCOMPARE(bench.window.linkState().writeStep, qint16(0));
    QCOMPARE(bench.status(), QString(" Program mode "));

    click(bench.control<QPushButton>("Command6"));
    QTRY_VERIFY(bench.module->received.endsWith(char(0xFA)));
}

void WriteOverPtyTest::wrongFieldIsMarkedAndNothingIsSent() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    // The colour before any refusal is kept, so the final check can show that "Read par." restores
    // exactly what the label started with.
    const QColor normal = labelColour(bench, "Label2");
    typeOver(bench.window.findChild<QLineEdit*>("txObj"), "0");
    QByteArray sentBefore = bench.module->received;
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    QCOMPARE(boxes.texts, QStringList{"Error parameters!!!"});
    QCOMPARE(boxes.titles, QStringList{"ZUvori for GSM-R5K9"});
    QCOMPARE(labelColour(bench, "Label2"), QColor(255, 0, 0));
    QCOMPARE(bench.text(Field::Obj), QString());
    QCOMPARE(bench.status(), QString(" Program mode "));
    QTest::qWait(600);
    QCOMPARE(bench.module->received, sentBefore);
    // The refusal never starts Timer3, the write pacing, so nothing goes out even after 600 ms.
    QVERIFY(!bench.control<WindowTimer>("Timer3")->isEnabled());

    click(bench.control<QPushButton>("Command3")); // "Read par." gives the label back its colour
    QCOMPARE(labelColour(bench, "Label2"), QApplication::palette().color(QPalette::ButtonText));
    QCOMPARE(normal, QApplication::palette().color(QPalette::ButtonText));
}

void WriteOverPtyTest::ticksGoOnWhileTheBoxIsOpen() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command4"));
    QTRY_COMPARE(bench.module->writeFrames, 1);
    // Ring Time 1 lies below its range, so the second click is refused while the first write keeps
    // running.
    typeOver(bench.window.findChild<QLineEdit*>("txRingTime"), "1");
    ModalBoxes slowOperator(1300);
    // writeStep is read just before the refused click; the write must advance at least two steps
    // while the box is open for 1300 ms.
    const int stepAtClick = bench.window.linkState().writeStep;
    click(bench.control<QPushButton>("Command4")); // returns when the box is closed
    QCOMPARE(slowOperator.texts, QStringList{"Error parameters!!!"});
    // The write went on while the operator read the box; it stops only afterwards.
    QVERIFY2(bench.window.linkState().writeStep - stepAtClick >= 2,
             qPrintable(QString("from %1 to %2").arg(stepAtClick).arg(bench.window.linkState().writeStep)));
    QVERIFY(!bench.control<WindowTimer>("Timer3")->isEnabled());
    // The step at which the write stopped must not move over the next 700 ms.
    const qint16 stoppedAt = bench.window.linkState().writeStep;
    QTest::qWait(700);
    QCOMPARE(bench.window.linkState().writeStep, stoppedAt);
}

void WriteOverPtyTest::closedPortDoesNotPretendToSucceed() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command4"));
    // The port is closed right after the click, with no wait for a first frame.
    click(bench.control<QPushButton>("Command2")); // the operator closes the port
    QVERIFY(!bench.port.isOpen());
    // 22 is one past the 21 blocks: the window has sent everything and waits for a confirmation
    // that cannot come, so the progress bar stays at 21.
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.linkState().writeStep == 22, 15000);
    QTest::qWait(600);
    QCOMPARE(bench.window.linkState().writeStep, qint16(22)); // still awaiting, no read-back
    QCOMPARE(bench.window.linkState().readStep, qint16(0));
    QCOMPARE(bench.status(), QString(" Write... "));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 21);
}

QTEST_MAIN(WriteOverPtyTest)
#include "tst_write_over_pty.moc"
