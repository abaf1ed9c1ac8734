/*
 * Drives a real batch against the simulator process to take one picture: the simulator is linked
 * to a port file in a temporary folder, a template and a five-row sheet are written beside it, and
 * the batch is started from the desk with one row skipped. A 20 ms poll answers each finished row
 * by swapping in the next module, and grabs the screen once the third row reaches "writing 12 ".
 * Returns 0 when the picture is saved, 1 when saving fails, 2 when setup fails and 3 after two
 * minutes without the picture.
 */
#include "BatchScreenshot.h"

#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "serial/SerialPort.h"
#include "ui/DeskWindow.h"
#include "ui/TerminalWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// True only when the file opened and every byte went out; a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int batchScreenshot(QApplication& app, const QString& out) {
    QTemporaryDir folder;
    QProcess module;
    module.start(
        QApplication::applicationDirPath() + QStringLiteral("/r5k9-sim"),
        {QStringLiteral("--quiet-start"), QStringLiteral("--link"), folder.filePath(QStringLiteral("com1"))});
    // Each wait is bounded at five seconds, and failing either one returns 2 before any window is
    // opened.
    if (!module.waitForStarted(5000) || !module.waitForReadyRead(5000)) return 2;

    zuvori::SerialPort port{folder.path()};
    zuvori::DeskWindow desk(port);
    desk.show();
    // The template: the parameter table's defaults, with an operator's APN.
    zuvori::ParameterValues values;
    for (const zuvori::Parameter& p : zuvori::parameters())
        values.text(p.field) = QString::fromLatin1(p.defaultText);
    values.flags9 = 0xC0;
    values.flags8 = 0x02;
    values.ringMode = 1;
    values.text(zuvori::Field::APN) = QStringLiteral("inet-gprs.mtel.bg");
    const QString templatePath = folder.filePath(QStringLiteral("site.r5k9"));
    const QString sheetPath = folder.filePath(QStringLiteral("sites.csv"));
    if (!writeFile(templatePath, zuvori::writeConfiguration(values)) ||
        !writeFile(sheetPath, "site,object,gsm1\r\nPetrov shop,101,0888100101\r\n\"Ivanov, garage\",102,"
                              "0888100102\r\nDepot 7,103,\r\nBakery,104,\r\nPharmacy,105,0888100105\r\n"))
        return 2;
    desk.terminal().findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    desk.findChild<QAction*>(QStringLiteral("actionProvisionBatch"))->trigger();
    auto* batch = desk.findChild<QWidget*>(QStringLiteral("batchWindow"));
    // Once the desk has centred itself on the screen: the desk at the left, the batch beside it.
    QTimer::singleShot(200, &app, [&desk, batch] {
        desk.move(0, 0);
        batch->move(desk.frameGeometry().right() + 12, 0);
    });
    batch->findChild<QLineEdit*>(QStringLiteral("batchTemplate"))->setText(templatePath);
    batch->findChild<QLineEdit*>(QStringLiteral("batchSheet"))->setText(sheetPath);
    batch->findChild<QPushButton*>(QStringLiteral("batchStart"))->click();
    auto* table = batch->findChild<QTableWidget*>(QStringLiteral("batchRows"));
    // selectRow counts from zero, so the skipped row is the sheet's fourth; state() below counts
    // from one, so state(3) is the third row.
    table->selectRow(3);
    batch->findChild<QPushButton*>(QStringLiteral("batchSkip"))->click();
    table->clearSelection();
    // Like the swap and quit lines below, this goes to the simulator's standard input.
    module.write("reset\n");

    // Each module's end brings the next one; the picture is taken while row 3 is written.
    const auto state = [table](int row) { return table->item(row - 1, 3)->text(); };
    QTimer watch;
    int swapped = 0;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        const int ended = int(state(1).startsWith(QLatin1String("verified"))) +
                          int(state(2).startsWith(QLatin1String("verified")));
        // ended counts how many of rows 1 and 2 are verified, so it rises at most twice, and each
        // rise sends one swap and one delayed reset. For example, when row 1 turns verified, ended
        // goes from 0 to 1 and the next module is brought in once.
        if (ended > swapped) {
            swapped = ended;
            module.write("swap\n");
            // Once the port waits for the next module.
            QTimer::singleShot(300, &app, [&module] { module.write("reset\n"); });
        }
        if (state(3).startsWith(QLatin1String("writing 12 "))) {
            watch.stop();
            // Window id 0 grabs the whole screen; the size runs from the origin to the batch
            // window's right edge and to the lower of the two bottoms, which matches the positions
            // set earlier.
            const QPixmap shot = desk.screen()->grabWindow(
                0, 0, 0, batch->frameGeometry().right() + 1,
                qMax(desk.frameGeometry().bottom(), batch->frameGeometry().bottom()) + 1);
            app.exit(shot.save(out) ? 0 : 1);
        }
    });
    watch.start(20);
    QTimer::singleShot(120000, &app, [&app] { app.exit(3); });
    const int exitCode = app.exec();
    // The simulator is told to quit only after the event loop has ended, whichever exit code ended
    // it.
    module.write("quit\n");
    module.waitForFinished(2000);
    return exitCode;
}
