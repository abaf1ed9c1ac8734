// The history window's list narrowed as the operator types: object number, site, the
// verdicts the records hold and a range of local days, on a SQLite file and on a
// PostgreSQL server alike. The desk's clock runs thirteen hours ahead of UTC, so a
// record's local day is not its UTC day.
#include "history/HistoryStore.h"
#include "support/DesignDefaults.h"
#include "support/HistoryBackends.h"
#include "ui/HistoryDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace zuvori;
using namespace zuvori::test;

namespace {
struct Kept {
    const char* object;
    const char* site;
    const char* verdict;
    const char* time; // UTC
};

// Local times (UTC+13): 03-01 23:00, 03-02 00:30, 03-05 22:00, 02-21 01:00.
const Kept kKept[] = {{"0123", "Bakery", "verified", "2026-03-01T10:00:00Z"},
                      {"0123", "Bakery", "failed", "2026-03-01T11:30:00Z"},
                      {"0456", "Pharmacy", "differs", "2026-03-05T09:00:00Z"},
                      {"0789", "", "read", "2026-02-20T12:00:00Z"}};

void keep(HistoryStore& store) {
    for (const Kept& k : kKept) {
        ParameterValues module = designDefaults();
        module.text(Field::Obj) = QString::fromLatin1(k.object);
        HistoryRecord record;
        record.surface = QStringLiteral("command line");
        record.job = QStringLiteral("write");
        record.site = QString::fromLatin1(k.site);
        record.verdict = QString::fromLatin1(k.verdict);
        record.time = QDateTime::fromString(QString::fromLatin1(k.time), Qt::ISODate);
        QVERIFY(store.add(record, module));
    }
}

// Each shown row as "object verdict", top to bottom.
QStringList shownRows(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.item(row, 3)->text() + QLatin1Char(' ') + table.item(row, 5)->text();
    return rows;
}

// As a person bounds the list by a day: the bound's box ticked, all of the day's field
// chosen and the new day typed over it.
void typeDay(QCheckBox* on, QDateEdit* edit, const QString& day) {
    QVERIFY(on && edit);
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(on->height() / 2, on->height() / 2));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, day);
}
} // namespace

class HistoryFiltersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { historyBackendRows(); }
    void init() {
        if (onServer() && serverAddress().isEmpty())
            QSKIP("no PostgreSQL server (scripts/test starts one and names it in ZUVORI_TEST_POSTGRESQL)");
    }
    void theVerdictsOfferedAreThoseTheRecordsHold();
    void theListNarrowsAsTheOperatorTypes_data();
    void theListNarrowsAsTheOperatorTypes();
};

void HistoryFiltersTest::theVerdictsOfferedAreThoseTheRecordsHold() {
    FreshHistory fresh(onServer());
    {
        HistoryStore store(fresh.location);
        QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
        keep(store);
    }
    HistoryDialog dialog(fresh.location);
    dialog.show();
    auto* verdict = dialog.findChild<QComboBox*>("historyVerdict");
    QStringList offered;
    for (int i = 0; i < verdict->count(); ++i)
        offered << verdict->itemText(i);
    QCOMPARE(offered, QStringList({"any", "differs", "failed", "read", "verified"}));
}

void HistoryFiltersTest::theListNarrowsAsTheOperatorTypes_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"0456 differs", "0123 failed", "0123 verified", "0789 read"};
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "" << all;
    QTest::newRow("object") << "123"
                            << ""
                            << ""
                            << ""
                            << "" << QStringList{"0123 failed", "0123 verified"};
    QTest::newRow("site") << ""
                          << "Pharmacy"
                          << ""
                          << ""
                          << "" << QStringList{"0456 differs"};
    QTest::newRow("verdict") << ""
                             << ""
                             << "failed"
                             << ""
                             << "" << QStringList{"0123 failed"};
    QTest::newRow("object and verdict") << "0123"
                                        << ""
                                        << "verified"
                                        << ""
                                        << "" << QStringList{"0123 verified"};
    QTest::newRow("site and object apart") << "0456"
                                           << "Bakery"
                                           << ""
                                           << ""
                                           << "" << QStringList{};
    QTest::newRow("from a local day") << ""
                                      << ""
                                      << ""
                                      << "2026-03-02"
                                      << "" << QStringList{"0456 differs", "0123 failed"};
    QTest::newRow("up to a local day") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "2026-03-01" << QStringList{"0123 verified", "0789 read"};
    QTest::newRow("one local day") << ""
                                   << ""
                                   << ""
                                   << "2026-03-02"
                                   << "2026-03-02" << QStringList{"0123 failed"};
    QTest::newRow("the day UTC has before") << ""
                                            << ""
                                            << ""
                                            << "2026-02-20"
                                            << "2026-02-20" << QStringList{};
    QTest::newRow("day and site") << ""
                                  << "Bakery"
                                  << ""
                                  << "2026-03-01"
                                  << "2026-03-01" << QStringList{"0123 verified"};
}

void HistoryFiltersTest::theListNarrowsAsTheOperatorTypes() {
    QFETCH(QString, object);
    QFETCH(QString, site);
    QFETCH(QString, verdict);
    QFETCH(QString, since);
    QFETCH(QString, until);
    QFETCH(QStringList, shown);
    FreshHistory fresh(onServer());
    {
        HistoryStore store(fresh.location);
        QVERIFY2(store.isOpen(), qPrintable(store.openNote()));
        keep(store);
    }
    HistoryDialog dialog(fresh.location);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* table = dialog.findChild<QTableWidget*>("historyRecords");
    QCOMPARE(table->rowCount(), 4);
    QTest::keyClicks(dialog.findChild<QLineEdit*>("historyObject"), object);
    QTest::keyClicks(dialog.findChild<QLineEdit*>("historySite"), site);
    if (!verdict.isEmpty()) {
        auto* verdicts = dialog.findChild<QComboBox*>("historyVerdict");
        verdicts->setFocus();
        QTest::keyClicks(verdicts, verdict);
        QCOMPARE(verdicts->currentText(), verdict);
    }
    auto* from = dialog.findChild<QDateEdit*>("historySince");
    QVERIFY(from);
    auto* to = dialog.findChild<QDateEdit*>("historyUntil");
    QVERIFY(to);
    if (!since.isEmpty()) typeDay(dialog.findChild<QCheckBox*>("historySinceOn"), from, since);
    if (!until.isEmpty()) typeDay(dialog.findChild<QCheckBox*>("historyUntilOn"), to, until);
    if (!since.isEmpty()) QCOMPARE(from->text(), since);
    if (!until.isEmpty()) QCOMPARE(to->text(), until);
    QCOMPARE(shownRows(*table), shown);
}

int main(int argc, char** argv) {
    // A desk east of Greenwich, whose local day starts thirteen hours before UTC's.
    qputenv("TZ", "NZDT-13");
    QApplication app(argc, argv);
    HistoryFiltersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history_filters.moc"
