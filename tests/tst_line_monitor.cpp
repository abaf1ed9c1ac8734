// The line monitor as the operator has it: a window of lines that keeps secrets out of
// sight whatever came before, holds a bounded amount however much comes, and follows
// the newest line unless the operator scrolled up.
#include "support/WindowDriver.h"
#include "ui/LineMonitor.h"

#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace zuvori;
using namespace zuvori::test;

namespace {
const QByteArray kPassword = "Zq7Xw9";
const QByteArray kPasswordReply = QByteArray("R") + char(kPassword.size()) + kPassword + "#\r";
const QByteArray kRead18("\xD2\x42", 2);

// The hex and text fields of a monitor line, "... ms  recv  HEX  |TEXT|  MEANING".
const QRegularExpression kLineShape(QStringLiteral("^ *\\d+ ms  (sent|recv)  (.*)  \\|(.*)\\|  (.*)$"));

// What lines give away of the password: any of its bytes in hex or as text.
QStringList leaks(const QStringList& lines) {
    QStringList seen;
    for (const QString& line : lines) {
        const QRegularExpressionMatch parts = kLineShape.match(line);
        if (!parts.hasMatch()) {
            seen << QStringLiteral("unreadable line: ") + line;
            continue;
        }
        const QStringList hexBytes = parts.captured(2).split(' ');
        for (char c : kPassword)
            if (hexBytes.contains(QString::fromLatin1(QByteArray(1, c).toHex().toUpper())) ||
                parts.captured(3).contains(QLatin1Char(c)))
                seen << line;
    }
    seen.removeDuplicates();
    return seen;
}

// Lines that arrive with nothing to do with a reply: acknowledgements of a write.
void acknowledgements(LineMonitor& monitor, int count) {
    for (int i = 0; i < count; ++i)
        monitor.noteReceived("!");
}
} // namespace

class LineMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void passwordHiddenWhateverCameBefore_data();
    void passwordHiddenWhateverCameBefore();
    void boundedInBytesAfterAFlood_data();
    void boundedInBytesAfterAFlood();
    void longChunkShowsItsFirstBytes();
    void followsTheNewestLineUnlessScrolledUp();
};

enum class Before { AskedAgain, Cleared, Noise, RequestDropped };
Q_DECLARE_METATYPE(Before)

// The answer to block 18 after each of the ways the line went on before it; the monitor
// opens once the answer has come, as an operator looking into a fault opens it.
void LineMonitorTest::passwordHiddenWhateverCameBefore_data() {
    QTest::addColumn<Before>("before");
    QTest::newRow("answer to a request asked again") << Before::AskedAgain;
    QTest::newRow("answer after Clear") << Before::Cleared;
    QTest::newRow("answer after two bytes of noise") << Before::Noise;
    QTest::newRow("answer after the request line was dropped") << Before::RequestDropped;
}

void LineMonitorTest::passwordHiddenWhateverCameBefore() {
    QFETCH(Before, before);
    LineMonitor monitor;
    monitor.noteSent(kRead18);
    switch (before) {
    case Before::AskedAgain:
        monitor.noteSent(kRead18);
        monitor.noteReceived(kPasswordReply);
        break;
    case Before::Cleared:
        click(monitor.findChild<QPushButton*>("clear"));
        break;
    case Before::Noise:
        monitor.noteReceived(QByteArray("\x00\x00", 2));
        break;
    case Before::RequestDropped:
        while (monitor.lines().first().contains("read request"))
            acknowledgements(monitor, 1000);
        break;
    }
    monitor.noteReceived(kPasswordReply);
    monitor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    QStringList found = leaks(monitor.lines());
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    found = leaks(shownRows(monitor.findChild<QListView*>("lines")));
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    QVERIFY2(monitor.lines().last().contains("reply"), qPrintable(monitor.lines().last())); // it came
}

// A flood at full speed, closed or open: the monitor keeps no more than its budget, by
// its own count of what its lines take, and the newest lines are the ones kept.
void LineMonitorTest::boundedInBytesAfterAFlood_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("closed") << false;
    QTest::newRow("open") << true;
}

void LineMonitorTest::boundedInBytesAfterAFlood() {
    QFETCH(bool, open);
    LineMonitor monitor;
    if (open) {
        monitor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    }
    const QByteArray chunk(8 * 1024, 'x');
    const int chunks = 10000; // 80 MiB
    for (int i = 0; i < chunks; ++i) {
        monitor.noteReceived(chunk);
        if (open && i % 100 == 0) QCoreApplication::processEvents();
    }
    monitor.noteSent(QByteArray(1, char(0x84)));
    QVERIFY2(monitor.keptBytes() <= LineMonitor::kByteBudget,
             qPrintable(QString::number(monitor.keptBytes())));
    const QStringList lines = monitor.lines();
    QVERIFY(lines.size() < chunks);
    QVERIFY(lines.last().contains("program request"));
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    QVERIFY(characters * qsizetype(sizeof(QChar)) <= LineMonitor::kByteBudget);
    if (!open) {
        monitor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    }
    QTRY_COMPARE(shownRows(monitor.findChild<QListView*>("lines")), monitor.lines());
    QVERIFY(monitor.lines().last().contains("program request"));
}

void LineMonitorTest::longChunkShowsItsFirstBytes() {
    LineMonitor monitor;
    monitor.noteSent(QByteArray("\xD2\x35", 2));
    monitor.noteReceived(QByteArray(5000, 'x'));
    const QString line = monitor.lines().last();
    QVERIFY2(line.contains(QStringLiteral("  ") + QString("78 ").repeated(47) +
                           QStringLiteral("78 \u2026 4952 more bytes  |")),
             qPrintable(line));
}

// The view follows each new line; scrolled up, it stays on what the operator reads;
// back at the end, it follows again. Opened after lines came, it shows the newest.
void LineMonitorTest::followsTheNewestLineUnlessScrolledUp() {
    LineMonitor monitor;
    for (int i = 0; i < 300; ++i)
        monitor.noteSent(QByteArray("\xD2\x35", 2));
    monitor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    auto* view = monitor.findChild<QAbstractScrollArea*>("lines");
    QScrollBar* bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    monitor.noteSent(QByteArray(1, char(0x84)));
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    const int atEnd = bar->maximum();
    for (int i = 0; i < 50; ++i)
        monitor.noteSent(QByteArray("\xD2\x36", 2));
    QTRY_VERIFY(bar->maximum() > atEnd);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // The operator scrolls up: new lines do not move the view.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int reading = bar->value();
    QVERIFY(reading < bar->maximum());
    const int before = bar->maximum();
    for (int i = 0; i < 50; ++i)
        monitor.noteSent(QByteArray("\xD2\x37", 2));
    QTRY_VERIFY(bar->maximum() > before);
    QTest::qWait(100);
    QCOMPARE(bar->value(), reading);

    // Back at the end, it follows again.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const int again = bar->maximum();
    for (int i = 0; i < 50; ++i)
        monitor.noteSent(QByteArray("\xD2\x38", 2));
    QTRY_VERIFY(bar->maximum() > again);
    QTRY_COMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(LineMonitorTest)
#include "tst_line_monitor.moc"
