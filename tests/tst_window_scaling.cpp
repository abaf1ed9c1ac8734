// The designed window at the scale the tests run it at (QT_SCALE_FACTOR, several runs):
// every text the design shows whole is shown whole, within the designed geometry.
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "ui/ControlCatalogue.h"
#include "ui/TerminalWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zuvori;

namespace {
// The members are built in declaration order: the temporary directory first, then the port on its
// path, then the window on the port. They are destroyed in reverse, so the window goes before the
// port it uses.
struct Window {
    QTemporaryDir links;
    SerialPort port{links.path()};
    TerminalWindow window{port};
    Window() {
        window.show();
        // An unexposed window only warns, and the tests still run against its widgets.
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
};
// One window is shared by every test function. It is created in initTestCase and released in
// cleanupTestCase.
std::unique_ptr<Window> shown;

// The room a check box or an option button gives its caption, as its style lays it out.
int captionRoom(const QAbstractButton* button) {
    QStyleOptionButton option;
    // initFrom takes the button's state, palette, font metrics and direction, but not its caption,
    // so the text is set on the next line.
    option.initFrom(button);
    option.text = button->text();
    // Only option buttons measure the radio contents rectangle; every other button is measured as
    // a check box.
    const bool radio = qobject_cast<const QRadioButton*>(button);
    return button->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                         button)
        .width();
}
} // namespace

class WindowScalingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { shown.reset(); }
    void captionsShownWhole_data();
    void captionsShownWhole();
    void longestNumberShownWhole_data();
    void longestNumberShownWhole();
};

void WindowScalingTest::initTestCase() {
    shown = std::make_unique<Window>();
    qInfo("scale %s", qgetenv("QT_SCALE_FACTOR").constData());
}

void WindowScalingTest::captionsShownWhole_data() {
    QTest::addColumn<QString>("name");
    // Each visible label, check box and option button makes one row, keyed by its object name. A
    // repeated name would test the first widget with that name again.
    for (const QWidget* widget : shown->window.findChildren<QWidget*>()) {
        const bool caption = qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
                             qobject_cast<const QRadioButton*>(widget);
        if (caption && widget->isVisibleTo(&shown->window) &&
            widget->objectName() != QLatin1String("labStat"))
            QTest::newRow(qPrintable(widget->objectName())) << widget->objectName();
    }
}

// Each label, check box and option caption fits the room its box gives it.
void WindowScalingTest::captionsShownWhole() {
    QFETCH(QString, name);
    QWidget* widget = shown->window.findChild<QWidget*>(name);
    QVERIFY(widget);
    // The data filter lets through only labels and buttons, so a widget that is not a label casts
    // to QAbstractButton.
    const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                       : qobject_cast<QAbstractButton*>(widget)->text();
    // The text is measured as a single line. For example, a caption needing 30 px in a 28 px box
    // fails.
    const int needed = widget->fontMetrics().horizontalAdvance(text);
    // A label's room is its contents rectangle, which leaves out its frame and margins.
    const int room = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->contentsRect().width()
                                                   : captionRoom(qobject_cast<QAbstractButton*>(widget));
    QVERIFY2(needed <= room, qPrintable(QStringLiteral("\"%1\" needs %2 px, its box gives %3 px at %4 pt")
                                            .arg(text)
                                            .arg(needed)
                                            .arg(room)
                                            .arg(widget->font().pointSizeF())));
}

void WindowScalingTest::longestNumberShownWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    for (const catalogue::FieldControl& control : catalogue::fieldControls()) {
        const Parameter& p = parameter(control.field);
        const QWidget* edit = shown->window.findChild<QLineEdit*>(control.objectName);
        // Only checked fields whose line edit exists and shows are tested, each at its parameter's
        // maxLength.
        if (p.checkOrder > 0 && edit && edit->isVisibleTo(&shown->window))
            QTest::newRow(control.objectName) << QString::fromLatin1(control.objectName) << p.maxLength;
    }
}

// The longest number a field takes, typed in, shows its first digit while the cursor
// stands after its last; in italics too, as an unwritten edit shows.
void WindowScalingTest::longestNumberShownWhole() {
    QFETCH(QString, name);
    QFETCH(int, length);
    auto* edit = shown->window.findChild<QLineEdit*>(name);
    const bool enabled = edit->isEnabled();
    // A disabled edit takes no keys, so it is enabled for typing and restored afterwards.
    edit->setEnabled(true);
    for (const bool italic : {false, true}) {
        QFont font = edit->font();
        font.setItalic(italic);
        edit->setFont(font);
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, QString(length, QLatin1Char('8')));
        // A shorter text means the edit refused digits the parameter allows.
        QCOMPARE(edit->text().size(), length);
        QCOMPARE(edit->cursorPosition(), length);
        // The short wait gives the edit time to scroll to the cursor before the layout is read.
        QTest::qWait(20);
        // The position under x = 1 is 0 only while the first digit sits at the left edge, not
        // scrolled out of view.
        QVERIFY2(edit->cursorPositionAt(QPoint(1, edit->height() / 2)) == 0,
                 qPrintable(QStringLiteral("the first digit is out of sight (italic: %1)").arg(italic)));
    }
    edit->setEnabled(enabled);
}

QTEST_MAIN(WindowScalingTest)
#include "tst_window_scaling.moc"
