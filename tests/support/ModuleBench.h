#pragma once

#include "serial/SerialPort.h"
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
#include <memory>

namespace zuvori::test {

// The window on a real port, a pseudo-terminal linked as COM 1, with a module behind it.
struct ModuleBench {
    QTemporaryDir links;
    std::unique_ptr<Pty> pty = std::make_unique<Pty>();
    std::unique_ptr<ScriptedModule> module = std::make_unique<ScriptedModule>(*pty);
    SerialPort port{links.path()};
    frmTerminal window{port};

    ModuleBench() {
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

} // namespace zuvori::test
