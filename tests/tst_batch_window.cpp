// Module -> Provision a batch... against simulated modules on a pseudo-terminal, driven as
// an installer would: the window's port opened with RS, the template and the sheet typed,
// a row skipped, Start clicked, each module reset in turn.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "support/DesignDefaults.h"
#include "support/SimulatorProcess.h"
#include "support/WindowDriver.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;
using namespace zuvori::test;

namespace {
ParameterValues templateValues() {
    ParameterValues values = designDefaults();
    values.text(Field::APN) = "inet-gprs.mtel.bg";
    return values;
}

ParameterValues rowValues(int row) {
    ParameterValues values = templateValues();
    values.text(Field::Obj) = QStringLiteral("020%1").arg(row);
    if (row == 1) values.text(Field::GSMnum) = "0888201";
    return values;
}

// What a module holding `values` stores in block k, as the simulator reports it.
QByteArray storedForm(const ParameterValues& values, int k) {
    const QByteArray payload = values.encode(k);
    return block(k).shape == Shape::CountedText ? payload.mid(1) : payload;
}

QString storedDifference(SimulatorProcess& module, const ParameterValues& expected) {
    for (int k = 1; k <= kBlockCount; ++k)
        if (module.stored(k) != storedForm(expected, k))
            return QStringLiteral("block %1: %2, expected %3")
                .arg(k)
                .arg(QString::fromLatin1(module.stored(k)), QString::fromLatin1(storedForm(expected, k)));
    return QString();
}

struct Desk {
    QTemporaryDir data;
    QTemporaryDir links;
    SimulatorProcess module;
    SerialPort port{links.path()};
    std::unique_ptr<DeskWindow> desk;

    Desk() : module(links.filePath("com1"), {}) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        desk = std::make_unique<DeskWindow>(port);
        desk->show();
    }
    QString path(const char* name) const { return data.filePath(name); }
    void writeFile(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
    }
    // Module -> Provision a batch..., clicked in the menu.
    QWidget* openBatchWindow() {
        QMenu* menu = nullptr;
        for (QAction* action : desk->menuBar()->actions())
            if (action->text() == "&Module") menu = action->menu();
        if (!menu) return nullptr;
        QTest::mouseClick(desk->menuBar(), Qt::LeftButton, {},
                          desk->menuBar()->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitForWindowExposed(menu)) return nullptr;
        QAction* batch = desk->findChild<QAction*>("actionProvisionBatch");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(batch).center());
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "batchWindow" && widget->isVisible()) return widget;
        return nullptr;
    }
};

QString state(QWidget* window, int row) {
    auto* table = window->findChild<QTableWidget*>("batchRows");
    QTableWidgetItem* item = table->item(row - 1, 3);
    return item ? item->text() : QString();
}

// The state column is wide enough for its text: a state cut to "verified in 11.…" says nothing.
bool stateShownWhole(QWidget* window, int row) {
    auto* table = window->findChild<QTableWidget*>("batchRows");
    return table->columnWidth(3) > table->fontMetrics().horizontalAdvance(state(window, row));
}

void selectRow(QWidget* window, int row) {
    auto* table = window->findChild<QTableWidget*>("batchRows");
    const QRect cell = table->visualItemRect(table->item(row - 1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}
} // namespace

class BatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void rowsLandInTheirModulesAsTheTableShows();
};

// Three rows, the third skipped before the start: two modules reset one after another
// each get their row, byte for byte, the designed window showing each row's values; the
// table says writing, then verified, the log names both, and the third row can be tried
// again.
void BatchWindowTest::rowsLandInTheirModulesAsTheTableShows() {
    Desk desk;
    desk.writeFile("site.r5k9", writeConfiguration(templateValues()));
    desk.writeFile("sites.csv",
                   "site,object,gsm1\r\nPetrov shop,201,0888201\r\nDepot 7,202,\r\nBakery,203,\r\n");
    click(desk.desk->terminal().findChild<QPushButton*>("Command2"));
    QVERIFY(desk.port.isOpen());

    QWidget* window = desk.openBatchWindow();
    QVERIFY(window);
    typeOver(window->findChild<QLineEdit*>("batchTemplate"), desk.path("site.r5k9"));
    typeOver(window->findChild<QLineEdit*>("batchSheet"), desk.path("sites.csv"));
    auto* start = window->findChild<QPushButton*>("batchStart");
    click(start);
    QTRY_COMPARE(state(window, 3), QString("pending"));
    QCOMPARE(window->findChild<QLabel*>("batchLog")->text(),
             "Log: " +
                 desk.path(qPrintable("provision-" + QDate::currentDate().toString(Qt::ISODate) + ".csv")));
    QVERIFY(!start->isEnabled());
    selectRow(window, 3);
    click(window->findChild<QPushButton*>("batchSkip"));
    QCOMPARE(state(window, 3), QString("skipped"));

    TerminalWindow& terminal = desk.desk->terminal();
    for (int row = 1; row <= 2; ++row) {
        desk.module.resetNotice();
        QTRY_VERIFY_WITH_TIMEOUT(state(window, row).startsWith("writing "), 20000);
        QVERIFY2(QRegularExpression("\\Awriting [0-9]+ of 21\\z").match(state(window, row)).hasMatch(),
                 qPrintable(state(window, row)));
        QCOMPARE(terminal.shownValues().text(Field::Obj), rowValues(row).text(Field::Obj));
        QTRY_VERIFY_WITH_TIMEOUT(state(window, row).startsWith("verified in "), 60000);
        QVERIFY2(
            QRegularExpression("\\Averified in [0-9]+\\.[0-9] s\\z").match(state(window, row)).hasMatch(),
            qPrintable(state(window, row)));
        QVERIFY(stateShownWhole(window, row));
        QCOMPARE(storedDifference(desk.module, rowValues(row)), QString());
        QCOMPARE(terminal.shownValues().text(Field::GSMnum), rowValues(row).text(Field::GSMnum));
        desk.module.swapModule();
    }
    // Nothing left to take: the batch ends, the skipped row still pending.
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 10000);
    QCOMPARE(window->findChild<QLabel*>("batchSaid")->text(),
             QString("Rows 3: verified 2, failed 0, pending 1"));
    QCOMPARE(state(window, 3), QString("skipped"));
    QFile log(window->findChild<QLabel*>("batchLog")->text().mid(5));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).startsWith("1,Petrov shop,0201,COM 1,") && lines.at(1).contains(",verified,"),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith("2,Depot 7,0202,COM 1,") && lines.at(2).contains(",verified,"),
             qPrintable(lines.at(2)));

    selectRow(window, 3);
    click(window->findChild<QPushButton*>("batchRetry"));
    QCOMPARE(state(window, 3), QString("pending"));

    // The batch has let go of the window's port: "Write par." writes what the boxes show.
    auto* status = terminal.findChild<QLabel*>("labStat");
    desk.module.resetNotice();
    QTRY_COMPARE(status->text(), QString(" RESET "));
    click(terminal.findChild<QPushButton*>("Command5"));
    QTRY_COMPARE(status->text(), QString(" Program mode "));
    typeOver(terminal.findChild<QLineEdit*>("txObj"), "0299");
    click(terminal.findChild<QPushButton*>("Command4"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString(" Write verified "), 60000);
    ParameterValues written = rowValues(2);
    written.text(Field::Obj) = "0299";
    QCOMPARE(storedDifference(desk.module, written), QString());
}

QTEST_MAIN(BatchWindowTest)
#include "tst_batch_window.moc"
