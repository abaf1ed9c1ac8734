// Files at hand: the names Save and Export offer, the folder they start in, the list of
// recent files that outlives the desk, and the comparison with a file.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/RecordQuestions.h"
#include "support/SettingsFolder.h"
#include "support/ShownDesk.h"
#include "support/WindowDriver.h"
#include "ui/CompareDialog.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zuvori;
using namespace zuvori::test;

namespace {
struct Desk : ShownDesk {
    QStringList proposed; // what each dialog was offered to start from
    QList<DeskWindow::FileChoice> asked;

    Desk() {
        desk.setFileChooser([this](DeskWindow::FileChoice choice, const QString& offered) {
            asked << choice;
            proposed << offered;
            return chosen;
        });
        desk.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    }
    // The entries of File -> Open recent as it opens: text, whether it can be chosen.
    QList<QPair<QString, bool>> recentEntries() {
        auto* menu = desk.findChild<QMenu*>("menuRecent");
        emit menu->aboutToShow();
        QList<QPair<QString, bool>> entries;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator() && entry->objectName().isEmpty())
                entries << qMakePair(entry->toolTip(), entry->isEnabled());
        return entries;
    }
    QAction* recentEntry(const QString& path) {
        for (QAction* entry : desk.findChild<QMenu*>("menuRecent")->actions())
            if (entry->data().toString() == path) return entry;
        return nullptr;
    }
};

void writeConfigurationFile(const QString& path, const ParameterValues& values) {
    QFile file(path);
    const QByteArray bytes = writeConfiguration(values);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Reads the comparison's table when it opens, notes whether it offers to take the other
// side's values, and closes it.
class CompareReader : public QObject {
public:
    CompareReader() {
        connect(&poller_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<CompareDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("seen").toBool()) return;
            dialog->setProperty("seen", true);
            summary = dialog->findChild<QLabel*>("summary")->text();
            const auto* table = dialog->findChild<QTableWidget*>("differences");
            header = table->horizontalHeaderItem(2)->text();
            for (int row = 0; row < table->rowCount(); ++row)
                rows << QStringList{table->item(row, 0)->text(), table->item(row, 1)->text(),
                                    table->item(row, 2)->text()};
            offersUse = dialog->findChild<QPushButton*>("useModule")->isVisibleTo(dialog);
            QPointer<CompareDialog> guarded(dialog);
            QTimer::singleShot(0, this, [guarded] {
                if (guarded) guarded->findChild<QPushButton*>("close")->click();
            });
        });
        poller_.start(5);
    }
    QString summary;
    QString header;
    QList<QStringList> rows;
    bool offersUse = true;

private:
    QTimer poller_;
};
} // namespace

class DeskRecentTest : public QObject {
    Q_OBJECT
public:
    // The recent files and the last folder go to a settings folder of the test's own.
    static void initMain() { keepSettingsApart(); }

private slots:
    void saveAndExportOfferObjectAndDayInTheLastFolder();
    void recentFilesOutliveTheDesk();
    void compareWithFileListsTheDifferencesAndSendsNothing();
};

void DeskRecentTest::saveAndExportOfferObjectAndDayInTheLastFolder() {
    QTemporaryDir first, second;
    Desk d;
    d.enterProgramMode();
    typeOver(d.field(Field::Obj), "123");

    d.chosen = first.filePath("kept.r5k9");
    d.action("actionSave")->trigger();
    QVERIFY(QFileInfo::exists(d.chosen));
    QCOMPARE(QFileInfo(d.proposed.last()).fileName(), QString("0123-2026-12-13.r5k9"));

    d.chosen.clear(); // the dialog cancelled: nothing written, the folder stays
    d.action("actionSave")->trigger();
    QCOMPARE(d.proposed.last(), first.filePath("0123-2026-12-13.r5k9"));

    d.chosen = second.filePath("record.pdf");
    {
        RecordQuestions questions({"Pharmacy Nova", "Maria Ilieva", ""});
        d.action("actionExportRecord")->trigger();
    }
    QVERIFY(QFileInfo::exists(d.chosen));
    QCOMPARE(d.proposed.last(), first.filePath("0123-2026-12-13.pdf"));

    d.chosen.clear();
    d.action("actionOpen")->trigger();
    QCOMPARE(d.proposed.last(), second.path()); // the record's folder is the last used
    typeOver(d.field(Field::Obj), "");
    d.action("actionSave")->trigger();
    QCOMPARE(d.proposed.last(), second.filePath("2026-12-13.r5k9")); // no object number: the day alone
}

// The newest ten files opened or saved, newest first, in a later session too; a file
// that has gone shows greyed until it is removed from the list.
void DeskRecentTest::recentFilesOutliveTheDesk() {
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 1; i <= 12; ++i)
        paths << folder.filePath(QString("site-%1.r5k9").arg(i));
    {
        Desk d;
        for (const QString& path : paths) {
            d.chosen = path;
            d.action(path == paths.first() ? "actionSave" : "actionOpen")->trigger();
            if (path == paths.first())
                for (const QString& copy : paths.mid(1))
                    QVERIFY(QFile::copy(paths.first(), copy));
        }
        d.chosen = paths.at(3); // opened again: back to the top, once
        d.action("actionOpen")->trigger();
    }
    Desk d;
    QStringList expected{paths.at(3)};
    for (int i = 11; expected.size() < 10; --i)
        if (i != 3) expected << paths.at(i);
    QList<QPair<QString, bool>> entries = d.recentEntries();
    QStringList shown;
    for (const auto& entry : entries)
        shown << entry.first;
    QCOMPARE(shown, expected);

    QVERIFY(QFile::remove(paths.at(11)));
    entries = d.recentEntries();
    QCOMPARE(entries.at(1), qMakePair(paths.at(11), false));
    QCOMPARE(entries.at(0), qMakePair(paths.at(3), true));
    QVERIFY(d.action("actionRemoveMissing")->isEnabled());
    d.action("actionRemoveMissing")->trigger();
    entries = d.recentEntries();
    QCOMPARE(entries.size(), 9);
    QVERIFY(!d.recentEntry(paths.at(11)));
    QVERIFY(!d.action("actionRemoveMissing")->isEnabled());

    d.recentEntry(paths.at(10))->trigger();
    QCOMPARE(d.desk.statusSentence().left(21), QString("Opened site-11.r5k9: "));
}

// The file's side in the comparison's table; the window keeps what it shows, and
// nothing goes to the line.
void DeskRecentTest::compareWithFileListsTheDifferencesAndSendsNothing() {
    QTemporaryDir folder;
    Desk d;
    ParameterValues values = d.desk.terminal().shownValues();
    values.text(Field::Obj) = "0042";
    values.text(Field::ALsense) = "25";
    const QString path = folder.filePath("last-year.r5k9");
    writeConfigurationFile(path, values);
    const ParameterValues before = d.desk.terminal().shownValues();
    d.chosen = path;
    CompareReader reader;
    d.action("actionCompareFile")->trigger();
    QTRY_VERIFY(!reader.summary.isEmpty());
    QCOMPARE(reader.summary, QString("2 parameters differ between the window and the file."));
    QCOMPARE(reader.header, QString("File"));
    QCOMPARE(reader.rows, (QList<QStringList>{{parameterName(Field::Obj), "0001", "0042"},
                                              {parameterName(Field::ALsense), "2", "25"}}));
    QVERIFY(!reader.offersUse);
    QCOMPARE(d.desk.statusSentence(), QString("2 parameters differ from last-year.r5k9"));
    QCOMPARE(d.desk.terminal().shownValues(), before);
    QCOMPARE(d.asked.last(), DeskWindow::FileChoice::Compare);
}

QTEST_MAIN(DeskRecentTest)
#include "tst_desk_recent.moc"
