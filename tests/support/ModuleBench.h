/*
 * Sets up the window on a serial port whose link folder is temporary, with a simulator process
 * providing com1 in that folder. Helpers find controls by object name, walk the connect, reset and
 * program-mode sequence, run a read, and check the values that distinctValues gives the module.
 * The members depend on one another in the order they are declared.
 */
#pragma once

#include "serial/SerialPort.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/ControlCatalogue.h"
#include "ui/TerminalWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

namespace zuvori::test {

// The technician's desk: the window on a real port, COM 1 linked to the simulated
// module's pseudo-terminal.
struct ModuleBench {
    QTemporaryDir links;
    std::unique_ptr<SimulatorProcess> module;
    // links is declared before port because port takes its path, and window comes after port
    // because it takes the port.
    SerialPort port{links.path()};
    TerminalWindow window{port};

    explicit ModuleBench(const QStringList& moduleArguments = {}) {
        startModule(moduleArguments);
        window.show();
    }
    // A module on a new line, as after a hang-up.
    void startModule(const QStringList& arguments) {
        // The old simulator is destroyed before the new one is made, so two never serve the same
        // com1 link at once.
        module.reset();
        module = std::make_unique<SimulatorProcess>(links.filePath("com1"), arguments);
    }

    template <typename T> T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        // A missing control stops the run at once instead of handing a null pointer to the caller.
        if (!found) qFatal("no control %s", name);
        return found;
    }
    QLineEdit* field(Field f) { return control<QLineEdit>(catalogue::fieldControl(f).objectName); }
    // This reads the window's shown values, not the raw QLineEdit.
    QString text(Field f) { return window.shownValues().text(f); }
    QString status() { return control<QLabel>("labStat")->text(); }

    // QVERIFY and QTRY_COMPARE only return from this helper on failure, so a caller that must stop
    // has to check QTest::currentTestFailed afterwards.
    void openAndEnterProgramMode() {
        // Command2 opens the port; the module then resets, the status shows " RESET ", and only
        // then is Command5, which enters program mode, enabled.
        click(control<QPushButton>("Command2"));
        QVERIFY(port.isOpen());
        module->resetNotice();
        QTRY_COMPARE(status(), QString(" RESET "));
        QVERIFY(control<QPushButton>("Command5")->isEnabled());
        click(control<QPushButton>("Command5"));
        QTRY_COMPARE(status(), QString(" Program mode "));
        QVERIFY(control<QPushButton>("Command3")->isEnabled());
    }
    void read() {
        click(control<QPushButton>("Command3"));
        // The status changes as soon as the button is clicked, before any reply has come back.
        QCOMPARE(status(), QString(" Read... "));
        waitForReadToEnd();
    }
    // readStep returns to 0 when the read has ended; the read is given up to 15 s.
    void waitForReadToEnd() { QTRY_VERIFY_WITH_TIMEOUT(window.session().readStep() == 0, 15000); }

    // A module whose every value differs from the design defaults.
    static QStringList distinctValues() {
        // Each --set pairs a value index with its bytes in hex; text values are hex-encoded with
        // toHex. expectDistinctValues lists what the window should show for them, for example
        // index 3 as Sys "5", RF "2" and Obj "0123".
        return {"--set", "1=" + QByteArray("35988812345").toHex(),
                "--set", "2=" + QByteArray("359877000111").toHex(),
                "--set", "3=" + QByteArray("520123").toHex(),
                "--set", "4=f0",
                "--set", "5=817e",
                "--set", "6=fa",
                "--set", "7=03",
                "--set", "8=04",
                "--set", "9=05",
                "--set", "10=06",
                "--set", "11=07",
                "--set", "12=08",
                "--set", "13=" + QByteArray("0888FFFF").toHex(),
                "--set", "14=" + QByteArray("+359").toHex(),
                "--set", "15=01",
                "--set", "16=" + QByteArray("internet.example.bg").toHex(),
                "--set", "17=7573e972",
                "--set", "18=" + QByteArray("pw.9").toHex(),
                "--set", "19=09",
                "--set", "20=00",
                "--set", "21=01"};
    }
    // lastMayBeUnread: after a malformed last reply the read ends with Check10 unticked
    // and shaded instead of asking again.
    void expectDistinctValues(bool lastMayBeUnread = false) {
        QCOMPARE(text(Field::GSMnum), QString("35988812345"));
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
        auto* reverse = control<QCheckBox>("Check10");
        // When lastMayBeUnread is set, an unticked Check10 must be shaded, shown by the Dark
        // background role; a ticked one passes either way.
        if (lastMayBeUnread && !reverse->isChecked())
            QCOMPARE(reverse->backgroundRole(), QPalette::Dark);
        else
            QVERIFY(reverse->isChecked());
        // After an unread last value the bar returns to 0 with the answer to index 0.
        QTRY_COMPARE(control<QProgressBar>("ProgressBar1")->value(), 0);
        QCOMPARE(status(), QString(" Program mode "));
        // Nothing may be left in the receive buffer, where it would be taken as part of the next
        // reply.
        QVERIFY(window.session().rxBuffer().isEmpty());
    }
};

} // namespace zuvori::test
