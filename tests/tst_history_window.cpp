// The window's jobs against the simulated module over a pseudo-terminal, each leaving
// its record in the history on this desk; a history that cannot be written is said once
// in the status bar and the job stands.
#include "history/HistoryStore.h"
#include "model/ConfigurationFile.h"
#include "serial/SerialPort.h"
#include "support/DesignDefaults.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/HistoryDatabaseSetting.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    void aRecordOpensIntoTheWindowWithNothingSent();
    void theHistoryDatabaseIsChosenAndRemembered();
};

void HistoryWindowTest::aReadAndAWriteLeaveTheirRecords() {
    Desk desk({"--set", "3=323130313233", "--set", "18=" + QByteArray("pw-of-0123").toHex()});
    desk.enterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!desk.window().session().resetSeen(), 3000);
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!desk.window().session().resetSeen(), 3000);
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
    QTRY_VERIFY2(desk.desk->statusSentence().contains("was not kept in the history"),
                 qPrintable(desk.desk->statusSentence()));
    QVERIFY(desk.desk->statusSentence().endsWith("its result stands"));
    QCOMPARE(desk.window().shownValues().text(Field::Obj), QString("0001")); // the read stands
    // The next job says nothing more of it.
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
    QTest::qWait(200);
    QVERIFY2(!desk.desk->statusSentence().contains("history"), qPrintable(desk.desk->statusSentence()));
}

void HistoryWindowTest::aRecordOpensIntoTheWindowWithNothingSent() {
    Desk desk({});
    {
        HistoryStore store(desk.historyFile());
        ParameterValues bakery = designDefaults();
        bakery.text(Field::Obj) = "0456";
        bakery.text(Field::GSMnum) = "359111222333";
        bakery.text(Field::APNps) = "secret-of-0456";
        HistoryRecord record;
        record.surface = "command line";
        record.job = "write";
        record.verdict = "verified";
        record.site = "Bakery";
        QVERIFY(store.add(record, bakery));
        ParameterValues other = designDefaults();
        other.text(Field::Obj) = "0789";
        record.site = "Pharmacy";
        record.verdict = "differs";
        QVERIFY(store.add(record, other));
    }
    // The password the operator typed stays: the history has none to put there.
    desk.desk->findChild<QAction*>("actionGprsSettings")->setChecked(true);
    auto* password = desk.window().findChild<QLineEdit*>(catalogue::fieldControl(Field::APNps).objectName);
    password->clear();
    QTest::keyClicks(password, "typed-here");
    QAction* history = desk.desk->findChild<QAction*>("actionHistory");
    QCOMPARE(history->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    int listed = -1, filtered = -1, bySite = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* table = dialog->findChild<QTableWidget*>("historyRecords");
        listed = table->rowCount();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("historySite"), "Pharmacy");
        bySite = table->rowCount();
        dialog->findChild<QLineEdit*>("historySite")->clear();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("historyObject"), "456");
        filtered = table->rowCount();
        table->selectRow(0);
        click(dialog->findChild<QPushButton*>("historyOpen"));
    });
    history->trigger();
    QCOMPARE(listed, 2);
    QCOMPARE(bySite, 1);
    QCOMPARE(filtered, 1);
    const ParameterValues shown = desk.window().shownValues();
    QCOMPARE(shown.text(Field::Obj), QString("0456"));
    QCOMPARE(shown.text(Field::GSMnum), QString("359111222333"));
    QCOMPARE(shown.text(Field::APNps), QString("typed-here"));
    QVERIFY2(desk.desk->statusSentence().startsWith("Opened the write of object 0456 on ") &&
                 desk.desk->statusSentence().contains("the GPRS password field is left as it was"),
             qPrintable(desk.desk->statusSentence()));
    QVERIFY(!desk.port.isOpen());
    QCOMPARE(desk.module.received(), QByteArray());
}

namespace {
// Plays the operator in File -> History database...: each step runs on the dialog once
// it shows; the dialog ends by OK or Cancel in the last one. What the address's refusal
// said, if it was shown.
QString chooseDatabase(DeskWindow& desk, const std::function<void(QDialog&)>& steps) {
    QString refused;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        steps(*dialog);
        auto* refusal = dialog->findChild<QLabel*>("historyAddressRefused");
        if (!refusal->isHidden()) refused = refusal->text();
        if (dialog->isVisible()) dialog->reject();
    });
    desk.findChild<QAction*>("actionHistoryDatabase")->trigger();
    return refused;
}

// On its round mark, as a person clicks a choice.
void choose(QRadioButton* choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

void pressOk(QDialog& dialog) {
    click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
}
} // namespace

// File -> History database...: a team's server by its address (one with a password is
// refused, as --history refuses it), remembered for the next start; a server that cannot
// be reached keeps the window's jobs on this desk and the status bar says how many wait;
// this desk's history again.
void HistoryWindowTest::theHistoryDatabaseIsChosenAndRemembered() {
    const QString unreachable = QStringLiteral("postgresql://nobody@127.0.0.1:1/history");
    setHistoryDatabaseSetting(QString()); // whatever an earlier run left
    {
        Desk desk({});
        QString refusedWhileOpen;
        const QString refused = chooseDatabase(*desk.desk, [&](QDialog& dialog) {
            QVERIFY(dialog.findChild<QRadioButton*>("historyOnDesk")->isChecked());
            choose(dialog.findChild<QRadioButton*>("historyOnServer"));
            auto* address = dialog.findChild<QLineEdit*>("historyAddress");
            QTest::keyClicks(address, "postgresql://team:hunter2@db.example/history");
            pressOk(dialog);
            QVERIFY(dialog.isVisible()); // refused: the operator mends the address
            refusedWhileOpen = dialog.findChild<QLabel*>("historyAddressRefused")->text();
            address->clear();
            QTest::keyClicks(address, unreachable);
            pressOk(dialog);
        });
        QVERIFY2(refusedWhileOpen.startsWith("A password in the history's address is never taken"),
                 qPrintable(refusedWhileOpen));
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QCOMPARE(desk.desk->statusSentence(), "The window's jobs are kept in the history on " + unreachable);
    }
    // The next start keeps its jobs there: the server refuses, the read waits on this desk.
    Desk desk({});
    desk.enterProgramMode();
    QTRY_VERIFY_WITH_TIMEOUT(!desk.window().session().resetSeen(), 3000);
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
    QTRY_VERIFY2(desk.desk->statusSentence().endsWith("1 record waits on this desk for the history server " +
                                                      unreachable),
                 qPrintable(desk.desk->statusSentence()));
    QVERIFY(desk.desk->statusSentence().contains("cannot be reached"));
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
    QTRY_COMPARE(desk.desk->statusSentence(),
                 "2 records wait on this desk for the history server " + unreachable);
    {
        HistoryStore here(desk.historyFile());
        QCOMPARE(here.waitingCount(unreachable), 2);
        QCOMPARE(here.records({}).size(), 0);
    }
    // Back to this desk's history: the dialog offers the server as it was chosen.
    chooseDatabase(*desk.desk, [&](QDialog& dialog) {
        QVERIFY(dialog.findChild<QRadioButton*>("historyOnServer")->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit*>("historyAddress")->text(), unreachable);
        choose(dialog.findChild<QRadioButton*>("historyOnDesk"));
        pressOk(dialog);
    });
    QCOMPARE(desk.desk->statusSentence(), QString("The window's jobs are kept in the history on this desk"));
    desk.click("Command3");
    QTRY_VERIFY_WITH_TIMEOUT(desk.window().session().readStep() == 0, 20000);
    QTRY_COMPARE(HistoryStore(desk.historyFile()).records({}).size(), 1);
}

QTEST_MAIN(HistoryWindowTest)
#include "tst_history_window.moc"
