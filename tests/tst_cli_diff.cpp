// zuvori-r5k9-cli diff: two configuration files compared as a write of each would send
// them, run as a process; its output, text and JSON, and its exit code.
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/DesignDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvori;

namespace {
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

Run cli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(ZUVORI_CLI_PATH), arguments);
    Run run;
    if (!process.waitForFinished(30000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
}
} // namespace

class CliDiffTest : public QObject {
    Q_OBJECT
private slots:
    void sameFilesExitZeroAndSayNothing();
    void differencesOneALineOrAsJson();
    void aBadFileExitsTwo();

private:
    QTemporaryDir folder_;
};

// Two files that send the same bytes are the same, however they are spelt: the object
// number without its leading zeros, the server count the rule writes as 0.
void CliDiffTest::sameFilesExitZeroAndSayNothing() {
    ParameterValues a = test::designDefaults();
    ParameterValues b = a;
    b.text(Field::Obj) = "1";
    writeFile(folder_.filePath("a.r5k9"), writeConfiguration(a));
    writeFile(folder_.filePath("b.r5k9"), writeConfiguration(b));
    const Run run = cli({"diff", folder_.filePath("a.r5k9"), folder_.filePath("b.r5k9")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    const Run json = cli({"diff", "--json", folder_.filePath("a.r5k9"), folder_.filePath("b.r5k9")});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject line = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(line.value("same").toBool(false), true);
    QCOMPARE(line.value("differences").toArray().size(), 0);
}

void CliDiffTest::differencesOneALineOrAsJson() {
    ParameterValues a = test::designDefaults();
    ParameterValues b = a;
    b.text(Field::Obj) = "0042";
    b.text(Field::ALsense) = "25";
    writeFile(folder_.filePath("customer.r5k9"), writeConfiguration(a));
    writeFile(folder_.filePath("last-year.r5k9"), writeConfiguration(b));
    const QString first = folder_.filePath("customer.r5k9"), second = folder_.filePath("last-year.r5k9");
    const Run run = cli({"diff", first, second});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.out), QString("%1\tfirst 0001\tsecond 0042\tblock 3\n"
                                                 "%2\tfirst 2\tsecond 25\tblock 9\n")
                                             .arg(parameterName(Field::Obj), parameterName(Field::ALsense)));

    const Run json = cli({"diff", first, second, "--json"});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject line = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(line.value("same").toBool(true), false);
    QCOMPARE(line.value("first").toString(), first);
    QCOMPARE(line.value("second").toString(), second);
    const QJsonArray rows = line.value("differences").toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(
        rows.at(1).toObject(),
        (QJsonObject{
            {"parameter", parameterName(Field::ALsense)}, {"first", "2"}, {"second", "25"}, {"block", 9}}));
}

void CliDiffTest::aBadFileExitsTwo() {
    writeFile(folder_.filePath("good.r5k9"), writeConfiguration(test::designDefaults()));
    writeFile(folder_.filePath("bad.r5k9"), "not a configuration\n");
    for (const QStringList& files :
         {QStringList{"good.r5k9", "bad.r5k9"}, QStringList{"missing.r5k9", "good.r5k9"}}) {
        const Run run = cli({"diff", folder_.filePath(files.at(0)), folder_.filePath(files.at(1))});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!run.err.isEmpty());
    }
}

QTEST_MAIN(CliDiffTest)
#include "tst_cli_diff.moc"
