// Serial adapters plugged in and pulled out while the desk is open, played by a comN
// link made in the desk's link folder to a pseudo-terminal: the status bar says which
// came or went, and the port list's entries keep their texts while their tooltips name
// the device and whether it is there.
#include "support/Pty.h"
#include "support/ShownDesk.h"
#include "support/WindowDriver.h"
#include "ui/DeskWindow.h"
#include "ui/FieldNarration.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextDocumentFragment>

using namespace zuvori;
using namespace zuvori::test;

namespace {
// Long enough for a look at the ports (once a second) on a busy machine.
constexpr int kLookWaitMs = 15000;

// The desk with what a test of its adapters reads off it.
struct Desk : ShownDesk {
    using ShownDesk::ShownDesk;
    // The desk's first look at the ports, which what comes later is compared with, is
    // taken off the window's thread: it is done once the entries have their tooltips.
    bool firstLookTaken() {
        return QTest::qWaitFor([this] { return !tip(16).isEmpty(); }, kLookWaitMs);
    }
    QComboBox* portList() { return desk.findChild<QComboBox*>("cmbPort2"); }
    // What the status bar shows over the work's sentence.
    QString news() { return desk.statusBar()->currentMessage(); }
    // An entry's tooltip as the technician reads it.
    QString tip(int com) {
        const QString tip = portList()->itemData(com - 1, Qt::ToolTipRole).toString();
        return QTextDocumentFragment::fromHtml(tip).toPlainText();
    }
    QStringList entryTexts() {
        QStringList texts;
        for (int i = 0; i < portList()->count(); ++i)
            texts << portList()->itemText(i);
        return texts;
    }
    QString link(int com) { return folder.filePath(QString("com%1").arg(com)); }
};

QStringList designedEntries() {
    QStringList texts;
    for (int n = 1; n <= 16; ++n)
        texts << QString("COM %1").arg(n);
    return texts;
}
} // namespace

class DeskAdaptersTest : public QObject {
    Q_OBJECT
private slots:
    void plugAndPullAreSaidAndShownInTheList();
    void namesAreNeverMarkup();
    void workSaysItsSentenceOverTheNews();
};

void DeskAdaptersTest::plugAndPullAreSaidAndShownInTheList() {
    if (QFileInfo::exists("/dev/ttyUSB2")) QSKIP("COM 7 leads to an adapter on this machine");
    Desk d;
    QVERIFY(d.firstLookTaken());
    QCOMPARE(d.tip(7), QString("COM 7: /dev/ttyUSB2 (absent)"));

    Pty pty;
    QVERIFY(pty.isValid());
    const QString device = QFileInfo(pty.devicePath()).canonicalFilePath();
    QVERIFY(QFile::link(pty.devicePath(), d.link(7)));
    QTRY_COMPARE_WITH_TIMEOUT(d.news(), QString("Serial adapter plugged in on COM 7: %1").arg(device),
                              kLookWaitMs);
    QCOMPARE(d.tip(7), QString("COM 7: %1 (present)").arg(device));
    QCOMPARE(d.entryTexts(), designedEntries());

    // Pulled out: the link stays, leading to nothing.
    pty.close();
    QTRY_COMPARE_WITH_TIMEOUT(d.news(), QString("Serial adapter pulled out of COM 7: %1").arg(device),
                              kLookWaitMs);
    QCOMPARE(d.tip(7), QString("COM 7: %1 (absent)").arg(device));

    // The link removed: COM 7 leads where it does by default again.
    QVERIFY(QFile::remove(d.link(7)));
    QTRY_COMPARE_WITH_TIMEOUT(d.tip(7), QString("COM 7: /dev/ttyUSB2 (absent)"), kLookWaitMs);
    QCOMPARE(d.entryTexts(), designedEntries());
}

// A device's path, like an adapter's name, comes from outside: what looks like markup
// in it is shown as it is in the bar and in the list's tooltip.
void DeskAdaptersTest::namesAreNeverMarkup() {
    Desk d;
    QVERIFY(d.firstLookTaken());
    const QString device = d.folder.filePath("<b>adapter &amp; co");
    QFile file(device);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QFile::link(device, d.link(8)));
    QTRY_COMPARE_WITH_TIMEOUT(d.news(), QString("Serial adapter plugged in on COM 8: %1").arg(device),
                              kLookWaitMs);
    QCOMPARE(d.tip(8), QString("COM 8: %1 (present)").arg(device));
}

// The news of an adapter gives way as soon as the work has something to say: here,
// what the field entered means.
void DeskAdaptersTest::workSaysItsSentenceOverTheNews() {
    Desk d(ShownDesk::Shown::Active);
    d.enterProgramMode();
    QVERIFY(d.firstLookTaken());
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(QFile::link(pty.devicePath(), d.link(9)));
    QTRY_VERIFY_WITH_TIMEOUT(d.news().startsWith("Serial adapter plugged in on COM 9: "), kLookWaitMs);
    QLineEdit* field = d.field(Field::ALsense);
    click(field);
    QVERIFY(field->hasFocus());
    QCOMPARE(d.news(), QString());
    QCOMPARE(d.desk.statusSentence(), FieldNarration::meaning(Field::ALsense));
}

QTEST_MAIN(DeskAdaptersTest)
#include "tst_desk_adapters.moc"
