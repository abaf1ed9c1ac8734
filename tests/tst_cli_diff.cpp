// zuvori-r5k9-cli diff: two configuration files compared as a write of each would send
// them, run as a process; its output, text and JSON, and its exit code.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/CliProcess.h"
#include "support/DesignDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zuvori;
using zuvori::test::CliProcess;

// Each test runs the diff command as a child process through CliProcess, then checks the exit code
// it returns, what it printed on standard output and, for failures, whether anything reached
// standard error.
class CliDiffTest : public QObject {
    Q_OBJECT
private slots:
    void sameFilesExitZeroAndSayNothing();
    void differencesOneALineOrAsJson();
    void aBadFileExitsTwo();
};

// Two files that send the same bytes are the same, however they are spelt: the object
// number without its leading zeros, the server count the rule writes as 0.
void CliDiffTest::sameFilesExitZeroAndSayNothing() {
    ParameterValues a = test::designDefaults();
    ParameterValues b = a;
    // The defaults hold the object number as "0001", so b differs from a only in how that number
    // is spelt.
    b.text(Field::Obj) = "1";
    CliProcess cli;
    cli.writeFile("a.r5k9", writeConfiguration(a));
    cli.writeFile("b.r5k9", writeConfiguration(b));
    // Exit code 0 means the files match, and the text form then prints nothing, not even a
    // newline.
    QCOMPARE(cli.run({"diff", cli.path("a.r5k9"), cli.path("b.r5k9")}), 0);
    QCOMPARE(cli.out, QByteArray());
    // The JSON form still prints one object. Reading "same" with a default of false makes a
    // missing key fail the check rather than pass it.
    QCOMPARE(cli.run({"diff", "--json", cli.path("a.r5k9"), cli.path("b.r5k9")}), 0);
    const QJsonObject line = QJsonDocument::fromJson(cli.out).object();
    QCOMPARE(line.value("same").toBool(false), true);
    QCOMPARE(line.value("differences").toArray().size(), 0);
}

void CliDiffTest::differencesOneALineOrAsJson() {
    ParameterValues a = test::designDefaults();
    ParameterValues b = a;
    b.text(Field::Obj) = "0042";
    // Two fields now differ from a: Obj goes from "0001" to "0042" and ALsense goes from 2 to 25.
    b.text(Field::ALsense) = "25";
    CliProcess cli;
    cli.writeFile("customer.r5k9", writeConfiguration(a));
    cli.writeFile("last-year.r5k9", writeConfiguration(b));
    const QString first = cli.path("customer.r5k9"), second = cli.path("last-year.r5k9");
    // Exit code 1 is what the command returns when the files differ.
    QCOMPARE(cli.run({"diff", first, second}), 1);
    // Each difference is one tab-separated line: the parameter's name, then its value in the first
    // file, its value in the second and the block it belongs to (3 for Obj, 9 for ALsense). The
    // object number keeps its four digits.
    QCOMPARE(QString::fromUtf8(cli.out), QString("%1\tfirst 0001\tsecond 0042\tblock 3\n"
                                                 "%2\tfirst 2\tsecond 25\tblock 9\n")
                                             .arg(parameterName(Field::Obj), parameterName(Field::ALsense)));

    // Here --json follows the paths, so the option is accepted after them as well as before.
    QCOMPARE(cli.run({"diff", first, second, "--json"}), 1);
    const QJsonObject line = QJsonDocument::fromJson(cli.out).object();
    // The default of true means a missing "same" key fails this check.
    QCOMPARE(line.value("same").toBool(true), false);
    QCOMPARE(line.value("first").toString(), first);
    QCOMPARE(line.value("second").toString(), second);
    const QJsonArray rows = line.value("differences").toArray();
    QCOMPARE(rows.size(), 2);
    // Only the second row is compared whole. Its "block" is a JSON number, while both values are
    // text.
    QCOMPARE(
        rows.at(1).toObject(),
        (QJsonObject{
            {"parameter", parameterName(Field::ALsense)}, {"first", "2"}, {"second", "25"}, {"block", 9}}));
}

void CliDiffTest::aBadFileExitsTwo() {
    CliProcess cli;
    cli.writeFile("good.r5k9", writeConfiguration(test::designDefaults()));
    cli.writeFile("bad.r5k9", "not a configuration\n");
    // There are two failing cases: a second file that is not a configuration, and a first file
    // that was never written.
    for (const QStringList& files :
         {QStringList{"good.r5k9", "bad.r5k9"}, QStringList{"missing.r5k9", "good.r5k9"}}) {
        // Either case gives exit code 2, with nothing printed on standard output.
        QCOMPARE(cli.run({"diff", cli.path(files.at(0)), cli.path(files.at(1))}), 2);
        QCOMPARE(cli.out, QByteArray());
        QVERIFY(!cli.err.isEmpty());
    }
}

QTEST_MAIN(CliDiffTest)
#include "tst_cli_diff.moc"
