// The function keys of the Module menu, pressed as the keyboard delivers them: to the
// window, whichever control holds the focus, against the simulated module on COM 1.
#include "model/Fields.h"
#include "support/ShownDesk.h"
#include "support/SimulatorProcess.h"
#include "ui/ControlCatalogue.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// How the platform hands a key to a window (the path QTest itself takes), here with the
// keyboard's repeat flag, which QTest does not expose.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text, bool autorepeat,
                                    ushort count);

using namespace zuvori;
using namespace zuvori::test;

namespace {

struct Key {
    const char* action;
    const char* button;
    Qt::Key key;
};
const Key kKeys[] = {{"actionCommand2", "Command2", Qt::Key_F3},
                     {"actionCommand5", "Command5", Qt::Key_F5},
                     {"actionCommand3", "Command3", Qt::Key_F6},
                     {"actionCommand4", "Command4", Qt::Key_F7},
                     {"actionCommand6", "Command6", Qt::Key_F8}};

struct Desk : ShownDesk {
    Desk() : ShownDesk(Shown::Active) {}
    QPushButton* button(const char* name) { return terminal().findChild<QPushButton*>(name); }
    QString caption() { return terminal().findChild<QLabel*>("labStat")->text(); }
    void focus(Field field) { focus(catalogue::fieldControl(field).objectName); }
    void focus(const QString& name) {
        auto* control = terminal().findChild<QWidget*>(name);
        control->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY2(control->hasFocus(), qPrintable(name));
    }
    // A key goes down and comes up, as one press on the keyboard; `held`: the keyboard's
    // repeat of a key held down.
    void press(Qt::Key key, bool held = false) {
        qt_handleKeyEvent(desk.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, QString(), held, 1);
        qt_handleKeyEvent(desk.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, QString(), held, 1);
    }
    // Items whose enabled state is not their button's.
    QStringList outOfStep() {
        QStringList items;
        for (const Key& key : kKeys)
            if (action(key.action)->isEnabled() != button(key.button)->isEnabled()) items << key.action;
        return items;
    }
};

// Watches the items and their buttons between every two events, as long as it lives.
class StepWatch : public QObject {
public:
    explicit StepWatch(Desk& desk) {
        connect(&poller_, &QTimer::timeout, this, [this, &desk] {
            for (const QString& item : desk.outOfStep())
                if (!seen.contains(item)) seen << item;
        });
        poller_.start(0);
    }
    QStringList seen;

private:
    QTimer poller_;
};

} // namespace

class DeskKeysTest : public QObject {
    Q_OBJECT
private slots:
    void eachButtonHasAMenuItemWithItsKey_data();
    void eachButtonHasAMenuItemWithItsKey();
    void keysRunAWholeSessionFromTheFields();
    void keysOfLockedButtonsDoNothing();
};

void DeskKeysTest::eachButtonHasAMenuItemWithItsKey_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::newRow("RS") << "actionCommand2"
                        << "Command2"
                        << "F3";
    QTest::newRow("Program") << "actionCommand5"
                             << "Command5"
                             << "F5";
    QTest::newRow("Read par.") << "actionCommand3"
                               << "Command3"
                               << "F6";
    QTest::newRow("Write par.") << "actionCommand4"
                                << "Command4"
                                << "F7";
    QTest::newRow("Active") << "actionCommand6"
                            << "Command6"
                            << "F8";
}

// The menu names each item after its button's caption and shows its key beside it.
void DeskKeysTest::eachButtonHasAMenuItemWithItsKey() {
    QFETCH(QString, action);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    Desk d;
    QAction* item = d.action(qPrintable(action));
    QVERIFY(item);
    QMenu* module = nullptr;
    for (QAction* menu : d.desk.menuBar()->actions())
        if (menu->text() == "&Module") module = menu->menu();
    QVERIFY(module && module->actions().contains(item));
    QCOMPARE(item->shortcut().toString(QKeySequence::NativeText), shown);
    QVERIFY2(item->text().remove('&').contains(d.button(qPrintable(button))->text()),
             qPrintable(item->text()));
    QCOMPARE(item->isEnabled(), d.button(qPrintable(button))->isEnabled());
}

// Open, reset, Program, read, write and Active, each by its key from a parameter field:
// every key does what its button does, a held key acts once, and no item is ever
// enabled apart from its button.
void DeskKeysTest::keysRunAWholeSessionFromTheFields() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    StepWatch watch(d);
    // Shown, the server count is a field that takes keys before program mode.
    d.action("actionGprsSettings")->setChecked(true);

    d.focus("cmbPort2");
    d.press(Qt::Key_F3);
    d.press(Qt::Key_F3, true); // held: the port stays open
    QVERIFY(d.port.isOpen());
    QTest::qWait(50);
    QVERIFY(d.port.isOpen());

    module.resetNotice();
    QTRY_COMPARE(d.caption(), QString(" RESET "));
    QVERIFY(d.action("actionCommand5")->isEnabled());
    d.focus(Field::SRV);
    d.press(Qt::Key_F5);
    d.press(Qt::Key_F5, true);
    QTRY_COMPARE(d.caption(), QString(" Program mode "));
    QCOMPARE(module.frames("program"), 1);

    d.focus(Field::GSMnum);
    d.press(Qt::Key_F6);
    QTRY_VERIFY_WITH_TIMEOUT(module.frames("read") == 21 && d.desk.terminal().session().readStep() == 0,
                             20000);

    d.focus(Field::Rele);
    d.press(Qt::Key_F7);
    QTRY_COMPARE_WITH_TIMEOUT(d.caption(), QString(" Write verified "), 30000);
    QCOMPARE(module.frames("write"), 21);

    d.focus(Field::Sys);
    d.press(Qt::Key_F8);
    QTRY_COMPARE(module.frames("active"), 1);
    QCOMPARE(d.caption(), QString(" Active mode "));

    d.focus(Field::APN);
    d.press(Qt::Key_F3);
    QVERIFY(!d.port.isOpen());
    QTest::qWait(20);
    QVERIFY2(watch.seen.isEmpty(), qPrintable("apart from their buttons: " + watch.seen.join(", ")));
}

// Before the module is reset, the keys of the locked buttons send nothing at all.
void DeskKeysTest::keysOfLockedButtonsDoNothing() {
    Desk d;
    SimulatorProcess module(d.folder.filePath("com1"), {"--quiet-start"});
    d.focus("cmbPort2");
    d.press(Qt::Key_F3);
    QVERIFY(d.port.isOpen());
    const QString before = d.caption();
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        d.press(key);
    QTest::qWait(1200); // longer than a read or a write would take to send its first frame
    const QJsonObject frames = module.report().value("frames").toObject();
    for (const char* kind : {"program", "active", "read", "write"})
        QVERIFY2(frames.value(QLatin1String(kind)).toInt() == 0, kind);
    QCOMPARE(d.caption(), before);
}

QTEST_MAIN(DeskKeysTest)
#include "tst_desk_keys.moc"
