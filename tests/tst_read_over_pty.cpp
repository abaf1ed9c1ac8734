#include "serial/SerialPort.h"
#include "support/ModalBoxes.h"
#include "support/Pty.h"
#include "support/ScriptedModule.h"
#include "support/WindowDriver.h"
#include "ui/frmTerminal.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// The window on a real port, a pseudo-terminal linked as COM 1, with a module behind it.
struct Bench {
    QTemporaryDir links;
    std::unique_ptr<Pty> pty = std::make_unique<Pty>();
    std::unique_ptr<ScriptedModule> module = std::make_unique<ScriptedModule>(*pty);
    SerialPort port{links.path()};
    frmTerminal window{port};

    Bench() {
        QFile::link(pty->devicePath(), links.filePath("com1"));
        window.show();
    }
    template <typename T> T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    QString text(Field field) { return window.text(field); }
    QString status() { return control<QLabel>("labStat")->text(); }

    void openAndEnterProgramMode() {
        click(control<QPushButton>("Command2"));
        QVERIFY(port.isOpen());
        module->sendResetNotice();
        QTRY_COMPARE(status(), QString(" RESET "));
        QVERIFY(control<QPushButton>("Command5")->isEnabled());
        click(control<QPushButton>("Command5"));
        QTRY_COMPARE(status(), QString(" Program mode "));
        QVERIFY(control<QPushButton>("Command3")->isEnabled());
    }
    void waitForReadToEnd() { QTRY_VERIFY_WITH_TIMEOUT(window.linkState().readStep == 0, 10000); }
    void storeDistinctValues() {
        module->stored = {{1, "359888123456"},
                          {2, "359877000111"},
                          {3, "520123"},
                          {4, QByteArray(1, char(240))},
                          {5, QByteArray("\x81\x7E", 2)},
                          {6, QByteArray(1, char(250))},
                          {7, "\x03"},
                          {8, "\x04"},
                          {9, "\x05"},
                          {10, "\x06"},
                          {11, "\x07"},
                          {12, "\x08"},
                          {13, "0888FFFF"},
                          {14, "+359"},
                          {15, "\x01"},
                          {16, "internet.example.bg"},
                          {17, QByteArray("us\xE9r")},
                          {18, "pw.9"},
                          {19, "\x09"},
                          {20, QByteArray(1, '\0')},
                          {21, "\x01"}};
    }
    void expectDistinctValues() {
        QCOMPARE(text(Field::GSMnum), QString("359888123456"));
        QCOMPARE(text(Field::GSMnum_text), QString("359877000111"));
        QCOMPARE(text(Field::Sys), QString("5"));
        QCOMPARE(text(Field::RF), QString("2"));
        QCOMPARE(text(Field::Obj), QString("0123"));
        QCOMPARE(text(Field::Test), QString("240"));
        QCOMPARE(text(Field::Rele), QString("250"));
        QCOMPARE(text(Field::OPsense), QString("3"));
        QCOMPARE(text(Field::CLsense), QString("4"));
        QCOMPARE(text(Field::ALsense), QString("5"));
        QCOMPARE(text(Field::RSsense), QString("6"));
        QCOMPARE(text(Field::ACTRsense), QString("7"));
        QCOMPARE(text(Field::ACsense), QString("8"));
        QCOMPARE(text(Field::GSMnum_3), QString("0888FFF"));
        QCOMPARE(text(Field::GSMnum_4), QString("+359"));
        QCOMPARE(text(Field::SRV), QString("1"));
        QCOMPARE(text(Field::APN), QString("internet.example.bg"));
        QCOMPARE(text(Field::APNun), QString::fromLatin1("us\xE9r"));
        QCOMPARE(text(Field::APNps), QString("pw.9"));
        QCOMPARE(text(Field::RingTime), QString("9"));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(control<QCheckBox>(qPrintable(QString("Check9_%1").arg(i)))->isChecked(),
                     i == 0 || i == 7);
            QCOMPARE(control<QCheckBox>(qPrintable(QString("Check8_%1").arg(i)))->isChecked(),
                     i >= 1 && i <= 6);
        }
        QVERIFY(control<QRadioButton>("Option1_1")->isChecked());
        QVERIFY(control<QCheckBox>("Check10")->isChecked());
        QCOMPARE(control<QProgressBar>("ProgressBar1")->value(), 0);
        QCOMPARE(status(), QString(" Program mode "));
        QVERIFY(window.engine().rxBuffer().isEmpty());
    }
};
} // namespace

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

void ReadOverPtyTest::fullRead_data() {
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("whole replies") << 0;
    QTest::newRow("one byte at a time") << 1;
}

void ReadOverPtyTest::fullRead() {
    QFETCH(int, chunkSize);
    Bench bench;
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
    QByteArray requests;
    for (int k = 1; k <= 21; ++k)
        requests.append(char(0xD2)).append(char(0x30 + k));
    QCOMPARE(bench.module->received, QByteArray(1, char(0x84)) + requests);
}

void ReadOverPtyTest::malformedReplyIsAskedAgain() {
    Bench bench;
    bench.storeDistinctValues();
    bench.module->malformedOnce = {3, 16};
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command3"));
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
    QCOMPARE(bench.module->readRequests, 23);
}

void ReadOverPtyTest::droppedReplyStallsUntilANewRead() {
    Bench bench;
    bench.storeDistinctValues();
    bench.module->dropOnce = {6};
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command3"));
    QTRY_COMPARE(bench.module->readRequests, 6);
    QTest::qWait(700);
    QCOMPARE(bench.window.linkState().readStep, qint16(6));
    QCOMPARE(bench.module->readRequests, 6);
    click(bench.control<QPushButton>("Command3"));
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
}

void ReadOverPtyTest::programClickedTooLate() {
    Bench bench;
    click(bench.control<QPushButton>("Command2"));
    bench.module->sendResetNotice();
    QTRY_COMPARE(bench.status(), QString(" RESET "));
    QTest::qWait(2100); // past the reset window
    click(bench.control<QPushButton>("Command5"));
    QTRY_COMPARE(bench.status(), QString(" Device ERROR !"));
    QVERIFY(!bench.control<QPushButton>("Command5")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("Command3")->isEnabled());
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
}

void ReadOverPtyTest::hangUpDuringARead() {
    Bench bench;
    bench.module->hangUpAfterReads = 5;
    bench.openAndEnterProgramMode();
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
    QFile::remove(bench.links.filePath("com1"));
    QFile::link(bench.pty->devicePath(), bench.links.filePath("com1"));
    click(bench.control<QPushButton>("Command2"));
    QVERIFY(bench.port.isOpen());
    click(bench.control<QPushButton>("Command3")); // still in program mode
    bench.waitForReadToEnd();
    bench.expectDistinctValues();
}

void ReadOverPtyTest::activeLeavesProgramMode() {
    Bench bench;
    bench.openAndEnterProgramMode();
    click(bench.control<QPushButton>("Command6"));
    QTRY_VERIFY(bench.module->received.endsWith(char(0xFA)));
    QCOMPARE(bench.window.linkState().programMode, qint16(0));
    QCOMPARE(bench.control<QProgressBar>("ProgressBar1")->value(), 0);
}

QTEST_MAIN(ReadOverPtyTest)
#include "tst_read_over_pty.moc"
