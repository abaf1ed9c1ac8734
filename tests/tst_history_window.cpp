// The window's jobs against the simulated module over a pseudo-terminal, each leaving
// its record in the history on this desk; a history that cannot be written is said once
// in the status bar and the job stands.
#include "history/HistoryStore.h"
#include "model/ConfigurationFile.h"
#include "serial/SerialPort.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// The desk on COM 1, linked to a simulated module, its history in a data folder of its own.
struct Desk {
    QTemporaryDir data;
    QTemporaryDir links;
    SimulatorProcess module;
    SerialPort port{links.path()};
    std::unique_ptr<DeskWindow> desk;

    explicit Desk(const QStringList& moduleArguments) : module(links.filePath("com1"), moduleArguments) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        desk = std::make_unique<DeskWindow>(port);
        desk->show();
    }
    TerminalWindow& window() { return desk->terminal(); }
    QString status() { return window().findChild<QLabel*>("labStat")->text(); }
    QString historyFile() const { return data.filePath("zuvori-r5k9/history.sqlite"); }
    void click(const char* button) { test::click(window().findChild<QPushButton*>(button)); }
    void enterProgramMode() {
        click("Command2");
        QVERIFY(port.isOpen());
        module.resetNotice();
        QTRY_COMPARE(status(), QString(" RESET "));
        click("Command5");
        QTRY_COMPARE(status(), QString(" Program mode "));
    }
};
} // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aReadAndAWriteLeaveTheirRecords();
    void aHistoryThatCannotBeWrittenIsSaidOnce();
};

void HistoryWindowTest::aReadAndAWriteLeaveTheirRecords() {
    Desk desk({"--set", "3=323130313233", "--set", "18=" + QByteArray("pw-of-0123").toHex()});
    desk.enterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!desk.window().linkState().resetSeen, 3000);
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().linkState().readStep == 0, 20000);
    QCOMPARE(desk.window().shownValues().text(Field::Obj), QString("0123"));
    desk.click("Command4");
    QTRY_COMPARE_WITH_TIMEOUT(desk.status(), QString(" Write verified "), 60000);

    HistoryStore store(desk.historyFile());
    QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
    const QList<HistoryRecord> records = store.records({});
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).job, QString("write"));
    QCOMPARE(records.at(0).verdict, QString("verified"));
    QCOMPARE(records.at(1).job, QString("read"));
    QCOMPARE(records.at(1).verdict, QString("read"));
    for (const HistoryRecord& r : records) {
        QCOMPARE(r.surface, QString("window"));
        QCOMPARE(r.port, QString("COM 1"));
        QCOMPARE(r.object, QString("0123"));
        QCOMPARE(r.passwordSet, std::optional<bool>(true));
        QCOMPARE(r.configuration.value("object").toInt(), 123);
    }
    QCOMPARE(records.at(0).passwordChanged, std::optional<bool>(false));
    QVERIFY(!desk.desk->statusSentence().contains("history"));
}

void HistoryWindowTest::aHistoryThatCannotBeWrittenIsSaidOnce() {
    Desk desk({});
    // A file where the history's folder would be.
    QFile blocker(desk.data.filePath("zuvori-r5k9"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    desk.enterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!desk.window().linkState().resetSeen, 3000);
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().linkState().readStep == 0, 20000);
    QTRY_VERIFY2(desk.desk->statusSentence().contains("was not kept in the history"),
                 qPrintable(desk.desk->statusSentence()));
    QVERIFY(desk.desk->statusSentence().endsWith("its result stands"));
    QCOMPARE(desk.window().shownValues().text(Field::Obj), QString("0001")); // the read stands
    // The next job says nothing more of it.
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().linkState().readStep == 0, 20000);
    QTest::qWait(200);
    QVERIFY2(!desk.desk->statusSentence().contains("history"), qPrintable(desk.desk->statusSentence()));
}

QTEST_MAIN(HistoryWindowTest)
#include "tst_history_window.moc"
