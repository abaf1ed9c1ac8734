/*
 * Drives the whole window against a simulated module reached over a pseudo-terminal, through
 * ModuleBench, and checks both what the window shows and what the module received and stored.
 * Every test opens the port and enters program mode first, then works mostly through "Write par."
 * (Command4). A ModalBoxes object is created before any click that may raise a box, because the
 * texts, details and titles it records are what the tests compare. The cases are a complete edit,
 * write and read-back, a refused value, a refused second click during a write, the operator
 * closing the port, a module hanging up, and a reset in the middle of a write.
 */
#include "model/ParameterCatalogue.h"
#include "serial/LinkTimer.h"
#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"
#include "ui/ControlCatalogue.h"

#include <QApplication>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// A refused field turns its label's WindowText red (255, 0, 0), and "Read par." gives it back the
// application's ButtonText colour, so this one palette role shows both states.
QColor labelColour(ModuleBench& bench, const char* label) {
    return bench.control<QLabel>(label)->palette().color(QPalette::WindowText);
}
} // namespace

// Writing to the simulated module over a real pseudo-terminal, and reading it back.
class WriteEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void technicianEditsWritesAndReadsBack();
    void wrongFieldIsMarkedAndNothingIsSent();
    void ticksGoOnWhileTheBoxIsOpen();
    void closedPortDoesNotPretendToSucceed();
    void hangUpDuringAWrite();
    void resetMidWriteIsCaughtByTheReadBack();
    void unconfirmedWriteEndsWithABox();
};

// The technician's whole day: open, reset, program, read, edit, write, read back, active.
void WriteEndToEndTest::technicianEditsWritesAndReadsBack() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    bench.read();
    // The module's object number is shown padded to four digits, which is why the typed "42" is
    // later expected as "0042".
    QCOMPARE(bench.text(Field::Obj), QString("0001"));

    typeOver(bench.field(Field::GSMnum), "+359888765432");
    typeOver(bench.field(Field::Obj), "42");
    typeOver(bench.field(Field::ALsense), "120");
    typeOver(bench.field(Field::Rele), "250");
    typeOver(bench.field(Field::APN), "internet.example.bg");
    typeOver(bench.field(Field::APNps), "s3cret");
    click(bench.control<QCheckBox>("Check9_1"));
    click(bench.control<QCheckBox>("Check10"));
    click(bench.control<QRadioButton>("Option1_1"));
    // What is not yet in the module is marked.
    QCOMPARE(bench.window.unwrittenChanges(),
             (QStringList{"GSM_1", "Obj", "SMS/ring flags", "Output", "Alarm", "APN", "Pass", "Ring mode",
                          "Output reverse"}));
    // The italic mark is per control: the edited Obj and Check9_1 carry it, while Test, which was
    // not touched, stays upright.
    QVERIFY(bench.field(Field::Obj)->font().italic());
    QVERIFY(bench.control<QCheckBox>("Check9_1")->font().italic());
    QVERIFY(!bench.field(Field::Test)->font().italic());

    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    // Status and the padding of Obj both change inside the click, so the fields are normalised
    // before the first frame goes out.
    QCOMPARE(bench.status(), QString(" Write... "));
    QCOMPARE(bench.text(Field::Obj), QString("0042"));
    // Nothing the operator clicks may cut the write off, except a fresh "Write par.".
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command6")->isEnabled());
    QVERIFY(bench.control<QPushButton>("Command4")->isEnabled());
    // writeStep returning to 0 marks the end of the frame sequence; 15 s leaves room for 21 paced
    // frames over the pseudo-terminal.
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.session().writeStep() == 0, 15000);
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled()); // the read-back is part of it
    bench.waitForReadToEnd();
    QVERIFY(boxes.texts.isEmpty());
    // 21 write frames; the 42 read frames fit two full reads of 21 each, the bench.read() before
    // the edits and the read-back after the write.
    QCOMPARE(bench.module->frames("write"), 21);
    QCOMPARE(bench.module->frames("read"), 42);

    // The module stored what was typed...
    QCOMPARE(bench.module->stored(1), QByteArray("+359888765432"));
    // Block 3 holds the object number padded to four digits ("0042") after two leading characters,
    // while numbers such as Output 250 and Alarm 120 go in blocks 6 and 9 as one raw byte each.
    QCOMPARE(bench.module->stored(3), QByteArray("110042"));
    QCOMPARE(bench.module->stored(5), QByteArray("\xC2\x02", 2));
    QCOMPARE(bench.module->stored(6), QByteArray(1, char(250)));
    QCOMPARE(bench.module->stored(9), QByteArray(1, char(120)));
    QCOMPARE(bench.module->stored(16), QByteArray("internet.example.bg"));
    QCOMPARE(bench.module->stored(18), QByteArray("s3cret"));
    QCOMPARE(bench.module->stored(20), QByteArray(1, '\0'));
    QCOMPARE(bench.module->stored(21), QByteArray(1, char(1)));
    // ...and the window, read back from it, shows the same.
    QCOMPARE(bench.text(Field::GSMnum), QString("+359888765432"));
    QCOMPARE(bench.text(Field::Obj), QString("0042"));
    QCOMPARE(bench.text(Field::ALsense), QString("120"));
    QCOMPARE(bench.text(Field::APN), QString("internet.example.bg"));
    QCOMPARE(bench.text(Field::APNps), QString("s3cret"));
    QVERIFY(bench.control<QCheckBox>("Check9_1")->isChecked());
    QVERIFY(bench.control<QCheckBox>("Check10")->isChecked());
    // Verified: nothing is left unwritten, and the marks are gone.
    QCOMPARE(bench.window.unwrittenChanges(), QStringList());
    QVERIFY(!bench.field(Field::Obj)->font().italic());
    QVERIFY(!bench.control<QCheckBox>("Check9_1")->font().italic());
    QVERIFY(bench.control<QRadioButton>("Option1_1")->isChecked());
    // " Write verified " appears only once the read-back has matched, and the read and active
    // buttons come back with it.
    QCOMPARE(bench.status(), QString(" Write verified "));
    QVERIFY(bench.control<QPushButton>("Command3")->isEnabled());
    QVERIFY(bench.control<QPushButton>("Command6")->isEnabled());

    click(bench.control<QPushButton>("Command6"));
    // Once the write is verified, Command6 is usable, and clicking it makes the module receive
    // 0xFA as its last byte and report that it left program mode.
    QTRY_VERIFY(bench.module->received().endsWith(char(0xFA)));
    QCOMPARE(bench.module->report().value("programMode").toBool(), false);
}

void WriteEndToEndTest::wrongFieldIsMarkedAndNothingIsSent() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    // Obj 0 lies below its range of 1 to 8000, so "Write par." is refused before any frame is
    // built.
    typeOver(bench.field(Field::Obj), "0");
    const QByteArray sentBefore = bench.module->received();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    QCOMPARE(boxes.texts, QStringList{"Error parameters!!!"});
    QCOMPARE(boxes.details, QStringList{"Obj: 0 is outside 1 to 8000"});
    QCOMPARE(boxes.titles, QStringList{"ZUvori for GSM-R5K9"});
    QCOMPARE(labelColour(bench, "Label2"), QColor(255, 0, 0));
    // A refused number is cleared from its field rather than left for the operator to correct.
    QCOMPARE(bench.text(Field::Obj), QString());
    QCOMPARE(bench.status(), QString(" Program mode "));
    // Waiting 600 ms shows that no timer sends a frame late; Timer3, the write pacing, is never
    // started.
    QTest::qWait(600);
    QCOMPARE(bench.module->received(), sentBefore);
    QVERIFY(!bench.control<LinkTimer>("Timer3")->isEnabled());

    click(bench.control<QPushButton>("Command3")); // "Read par." gives the label back its colour
    QCOMPARE(labelColour(bench, "Label2"), QApplication::palette().color(QPalette::ButtonText));
}

void WriteEndToEndTest::ticksGoOnWhileTheBoxIsOpen() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command4"));
    // Waiting for the first frame ensures a write is really running before the second click.
    QTRY_COMPARE(bench.module->frames("write"), 1);
    // Ring Time 1 lies below its range of 2 to 9, so the second "Write par." is refused with a
    // box.
    typeOver(bench.field(Field::RingTime), "1");
    // The 1300 keeps this operator's box open long enough for the running write to send at least
    // two more frames, which is what the check below needs.
    ModalBoxes slowOperator(1300);
    const int framesAtClick = bench.module->frames("write");
    click(bench.control<QPushButton>("Command4")); // returns when the box is closed
    QCOMPARE(slowOperator.texts, QStringList{"Error parameters!!!"});
    // The write went on while the operator read the box; it stops only afterwards, and
    // says that it stopped part-way.
    const int framesAtClose = bench.module->frames("write");
    QVERIFY2(framesAtClose - framesAtClick >= 2,
             qPrintable(QString("from %1 to %2").arg(framesAtClick).arg(framesAtClose)));
    QVERIFY(!bench.control<LinkTimer>("Timer3")->isEnabled());
    QCOMPARE(bench.window.session().writeStep(), qint16(0));
    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    QVERIFY(bench.control<QPushButton>("Command3")->isEnabled());
    // Over 700 ms after the box closed no further frame goes out, so the stop really holds.
    QTest::qWait(700);
    QCOMPARE(bench.module->frames("write"), framesAtClose);
}

void WriteEndToEndTest::closedPortDoesNotPretendToSucceed() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command4"));
    // Two frames out guarantees the port is closed in the middle of the write, not before it
    // starts.
    QTRY_COMPARE(bench.module->frames("write"), 2);
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command2")); // the operator closes the port
    QVERIFY(!bench.port.isOpen());
    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().contains("partly written configuration"));
    QCOMPARE(bench.window.session().writeStep(), qint16(0));
    QVERIFY(!bench.control<LinkTimer>("Timer3")->isEnabled());
    // After 600 ms nothing has moved: progress is reset to 0, the status keeps its error, Command5
    // stays disabled and no third frame was sent.
    QTest::qWait(600);
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QCOMPARE(bench.module->frames("write"), 2);
}

void WriteEndToEndTest::hangUpDuringAWrite() {
    // The simulated module is started with an option that makes it drop the line part-way through
    // the write.
    ModuleBench bench({"--hang-up-after", "5"});
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    QTRY_VERIFY_WITH_TIMEOUT(!bench.port.isOpen(), 8000);
    // With the port gone, the port selector is enabled again so the operator can choose another
    // one.
    QVERIFY(bench.control<QComboBox>("cmbPort2")->isEnabled());
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().contains("partly written configuration"));
    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
    QVERIFY(!bench.control<LinkTimer>("Timer3")->isEnabled());
    // The operator picks an operator preset: the window answers.
    pick(bench.control<QComboBox>("Combo1"), 2);
    QCOMPARE(bench.text(Field::APNun), QString("tolvema"));

    // Restarting the module with distinct values and reading them all proves the window recovers
    // fully from the lost line.
    bench.startModule(ModuleBench::distinctValues());
    bench.openAndEnterProgramMode();
    bench.read();
    bench.expectDistinctValues();
}

// The module is reset during the write and the operator brings it back into program
// mode a second later: the frames sent meanwhile were ignored, and the read-back shows
// which.
void WriteEndToEndTest::resetMidWriteIsCaughtByTheReadBack() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    // Waits until no reset is pending in the session, so the reset sent later is the only one the
    // write meets.
    QTRY_VERIFY_WITH_TIMEOUT(!bench.window.session().resetSeen(), 3000);
    // Each edit names the block that stores it, so the module's stored byte can be compared with
    // the typed number; for example Test "100" is held when block 4 equals the single byte 100.
    const struct {
        Field field;
        int block;
        const char* text;
    } edits[] = {{Field::Test, 4, "100"},      {Field::Rele, 6, "240"},   {Field::OPsense, 7, "11"},
                 {Field::CLsense, 8, "12"},    {Field::ALsense, 9, "13"}, {Field::RSsense, 10, "14"},
                 {Field::ACTRsense, 11, "15"}, {Field::ACsense, 12, "16"}};
    for (const auto& edit : edits)
        typeOver(bench.field(edit.field), edit.text);
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    // The reset comes after three frames, so the remaining blocks go out while the module is out
    // of program mode.
    QTRY_COMPARE_WITH_TIMEOUT(bench.module->frames("write"), 3, 5000);
    bench.module->resetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    // After 1.1 s, Command5 brings the module back into program mode while the write is still
    // running.
    QTest::qWait(1100);
    click(bench.control<QPushButton>("Command5"));
    QTRY_VERIFY_WITH_TIMEOUT(bench.window.session().writeStep() == 0, 15000);
    bench.waitForReadToEnd();

    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    QCOMPARE(boxes.texts, QStringList{"The module does not hold what was written."});
    int missed = 0;
    // For each edit, a red label and a "name: sent" entry in the box details must appear exactly
    // when the module does not hold the value.
    for (const auto& edit : edits) {
        const bool held =
            bench.module->stored(edit.block) == QByteArray(1, char(QByteArray(edit.text).toInt()));
        missed += held ? 0 : 1;
        const QString label = QString::fromLatin1(catalogue::fieldControl(edit.field).labelName);
        QCOMPARE(labelColour(bench, qPrintable(label)) == QColor(255, 0, 0), !held);
        QCOMPARE(boxes.details.first().contains(QString::fromLatin1(parameter(edit.field).name) + ": sent"),
                 !held);
    }
    // At least one block must have been lost, otherwise the reset would not have been tested.
    QVERIFY(missed >= 1);
    QVERIFY(bench.control<QPushButton>("Command3")->isEnabled());
}

// The module is reset during the write and nobody brings it back: the last
// acknowledgement never comes, and the write ends with a word.
void WriteEndToEndTest::unconfirmedWriteEndsWithABox() {
    ModuleBench bench;
    bench.openAndEnterProgramMode();
    ModalBoxes boxes;
    click(bench.control<QPushButton>("Command4"));
    // The reset comes after 19 frames, so the last acknowledgement never arrives and the write
    // must end on its own, within 8 s.
    QTRY_COMPARE_WITH_TIMEOUT(bench.module->frames("write"), 19, 15000);
    bench.module->resetNotice();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 8000);
    QVERIFY(boxes.texts.first().startsWith("The module did not confirm the write."));
    QCOMPARE(bench.status(), QString(" Write ERROR !"));
    // Both steps are back to 0, so no read-back was started after the unconfirmed write.
    QCOMPARE(bench.window.session().writeStep(), qint16(0));
    QCOMPARE(bench.window.session().readStep(), qint16(0));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
}

QTEST_MAIN(WriteEndToEndTest)
#include "tst_write_end_to_end.moc"
