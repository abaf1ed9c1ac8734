// The parameter table and the flag table walked row by row: every parameter and every
// flag has its key, its names and its place on the wire, and every place that reads the
// tables (the payloads, the file, the differences, the record, the window's controls)
// finds each row.
#include "model/ConfigurationFile.h"
#include "model/FlagCatalogue.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterDifferences.h"
#include "record/ModuleRecord.h"
#include "ui/ControlCatalogue.h"

#include <QSet>
#include <QTest>

using namespace zuvori;

Q_DECLARE_METATYPE(zuvori::Field)
Q_DECLARE_METATYPE(zuvori::Flag)
Q_DECLARE_METATYPE(QList<zuvori::Field>)

namespace {
// A value in every text field, each told apart from the others on the wire.
ParameterValues sample() {
    ParameterValues v;
    v.text(Field::GSMnum) = "+359111";
    v.text(Field::GSMnum_text) = "359222";
    v.text(Field::Sys) = "3";
    v.text(Field::RF) = "2";
    v.text(Field::Obj) = "0042";
    v.text(Field::Test) = "24";
    v.text(Field::Rele) = "250";
    v.text(Field::OPsense) = "3";
    v.text(Field::CLsense) = "4";
    v.text(Field::ALsense) = "5";
    v.text(Field::RSsense) = "6";
    v.text(Field::ACTRsense) = "7";
    v.text(Field::ACsense) = "8";
    v.text(Field::GSMnum_3) = "333";
    v.text(Field::GSMnum_4) = "444";
    v.text(Field::SRV) = "2";
    v.text(Field::APN) = "apn";
    v.text(Field::APNun) = "user";
    v.text(Field::APNps) = "pw";
    v.text(Field::RingTime) = "9";
    v.flags9 = 0x12;
    v.flags8 = 0x34;
    v.ringMode = 1;
    v.outputReverse = true;
    return v;
}

QString recordOf(const ParameterValues& values) {
    RecordContent content;
    content.values = values;
    return moduleRecordHtml(content);
}
} // namespace

class ParameterTableTest : public QObject {
    Q_OBJECT

private slots:
    void blocksFollowTheWireLayout_data();
    void blocksFollowTheWireLayout();
    void everyFieldHasOneBlockPlace();
    void everyParameterReachesEverySurface_data();
    void everyParameterReachesEverySurface();
    void everyFlagReachesEverySurface_data();
    void everyFlagReachesEverySurface();
    void keysAreUnique();
};

// The payload each block carries for sample(), as the module's wire layout has it, and
// the text fields that fill it, in the order they stand.
namespace {
struct BlockLayout {
    int index;
    QList<Field> fields;
    QByteArray payload;
};

QList<BlockLayout> wireLayout() {
    return {
        {1, {Field::GSMnum}, QByteArray("\x07") + "+359111"},
        {2, {Field::GSMnum_text}, QByteArray("\x06") + "359222"},
        {3, {Field::Sys, Field::RF, Field::Obj}, "320042"},
        {4, {Field::Test}, QByteArray::fromHex("18")},
        {5, {}, QByteArray::fromHex("1234")},
        {6, {Field::Rele}, QByteArray::fromHex("fa")},
        {7, {Field::OPsense}, QByteArray::fromHex("03")},
        {8, {Field::CLsense}, QByteArray::fromHex("04")},
        {9, {Field::ALsense}, QByteArray::fromHex("05")},
        {10, {Field::RSsense}, QByteArray::fromHex("06")},
        {11, {Field::ACTRsense}, QByteArray::fromHex("07")},
        {12, {Field::ACsense}, QByteArray::fromHex("08")},
        {13, {Field::GSMnum_3}, QByteArray("\x03") + "333"},
        {14, {Field::GSMnum_4}, QByteArray("\x03") + "444"},
        {15, {Field::SRV}, QByteArray::fromHex("02")},
        {16, {Field::APN}, QByteArray("\x03") + "apn"},
        {17, {Field::APNun}, QByteArray("\x04") + "user"},
        {18, {Field::APNps}, QByteArray("\x02") + "pw"},
        {19, {Field::RingTime}, QByteArray::fromHex("09")},
        {20, {}, QByteArray::fromHex("01")},
        {21, {}, QByteArray::fromHex("01")},
    };
}
} // namespace

void ParameterTableTest::blocksFollowTheWireLayout_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<Field>>("fields");
    QTest::addColumn<QByteArray>("payload");
    for (const BlockLayout& block : wireLayout())
        QTest::addRow("block %d", block.index) << block.index << block.fields << block.payload;
}

// Each block's fields, side by side, make its payload; a reply of that payload gives
// every one of them back.
void ParameterTableTest::blocksFollowTheWireLayout() {
    QFETCH(int, index);
    QFETCH(QList<Field>, fields);
    QFETCH(QByteArray, payload);
    const std::span<const Field> held = fieldsOfBlock(index);
    QCOMPARE(QList<Field>(held.begin(), held.end()), fields);
    QCOMPARE(blockSetting(index) != nullptr, fields.isEmpty());
    const ParameterValues values = sample();
    QCOMPARE(values.encode(index), payload);
    ParameterValues read;
    read.decode(index, 'R' + payload + "#\r");
    for (Field field : fields)
        QCOMPARE(read.text(field), values.text(field));
    QCOMPARE(read.encode(index), payload);
}

// The blocks' fields, taken together, are every parameter once; the wire layout above
// names every block the table has.
void ParameterTableTest::everyFieldHasOneBlockPlace() {
    QList<int> laidOut;
    for (const BlockLayout& block : wireLayout())
        laidOut << block.index;
    for (int index = 1; index <= kBlockCount; ++index)
        QVERIFY2(laidOut.contains(index),
                 qPrintable(QStringLiteral("block %1 has no wire layout").arg(index)));
    QList<Field> all;
    for (int index = 1; index <= kBlockCount; ++index)
        for (Field field : fieldsOfBlock(index)) {
            QCOMPARE(parameter(field).block, index);
            all << field;
        }
    QCOMPARE(all.size(), kFieldCount);
    QCOMPARE(QSet<Field>(all.begin(), all.end()).size(), kFieldCount);
}

void ParameterTableTest::everyParameterReachesEverySurface_data() {
    QTest::addColumn<Field>("field");
    for (int i = 0; i < kFieldCount; ++i)
        QTest::addRow("%s", parameter(Field(i)).name) << Field(i);
}

void ParameterTableTest::everyParameterReachesEverySurface() {
    QFETCH(Field, field);
    const Parameter& p = parameter(field);
    QVERIFY(!QString::fromLatin1(p.name).isEmpty());
    QVERIFY(!QString::fromLatin1(p.recordName).isEmpty());
    QVERIFY(p.block >= 1 && p.block <= kBlockCount);

    // The file: under its key, and read back from it.
    ParameterValues values = sample();
    const QString key = configurationKey(field);
    QVERIFY(!key.isEmpty());
    const QByteArray file = writeConfiguration(values);
    QVERIFY2(file.contains("\"" + key.toLatin1() + "\": "), qPrintable(key));
    const auto read = readConfiguration(file);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    QCOMPARE(std::get<ParameterValues>(read).text(field), values.text(field));

    // The differences: changed alone, it is the one difference, under its name and block.
    ParameterValues changed = values;
    changed.text(field) = values.text(field) == "1" ? "2" : "1";
    const QList<ParameterDifference> differences = parameterDifferences(changed, values);
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences.first().name, parameterName(field));
    QCOMPARE(differences.first().block, p.block);
    QCOMPARE(differences.first().field, std::optional<Field>(field));

    // The record, under its record name.
    QVERIFY2(recordOf(values).contains(QString::fromLatin1(p.recordName).toHtmlEscaped()), p.recordName);

    // The window: one text box, one label.
    const auto& boxes = catalogue::textBoxes();
    QCOMPARE(std::count_if(boxes.begin(), boxes.end(),
                           [field](const catalogue::TextEntry& entry) { return entry.field == field; }),
             1);
    QCOMPARE(catalogue::fieldControl(field).field, field);
}

void ParameterTableTest::everyFlagReachesEverySurface_data() {
    QTest::addColumn<Flag>("flag");
    for (int i = 0; i < kFlagCount; ++i)
        QTest::addRow("%s", flagRow(Flag(i)).key) << Flag(i);
}

void ParameterTableTest::everyFlagReachesEverySurface() {
    QFETCH(Flag, flag);
    const FlagRow& row = flagRow(flag);
    ParameterValues values = sample();
    values.flags9 = 0;
    values.flags8 = 0;
    ParameterValues only = values;
    setFlag(only, flag, true);
    QVERIFY(flagSet(only, flag));
    // Its bit of block 5, and no other.
    QCOMPARE(only.encode(5), QByteArray()
                                 .append(char(row.byte == 9 ? 1 << row.bit : 0))
                                 .append(char(row.byte == 8 ? 1 << row.bit : 0)));

    // The file: its key alone is true, and reads back.
    const QByteArray file = writeConfiguration(only);
    QVERIFY2(file.contains("\"" + QByteArray(row.key) + "\": true"), row.key);
    QCOMPARE(file.count(": true"), 2); // the flag and the output reverse
    const auto read = readConfiguration(file);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    QCOMPARE(std::get<ParameterValues>(read), only);

    // The differences name it.
    const QList<ParameterDifference> differences = parameterDifferences(only, values);
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences.first().name, QString::fromLatin1(row.name));
    QCOMPARE(differences.first().block, 5);

    // The record names it.
    QVERIFY2(recordOf(only).contains(QString::fromLatin1(row.recordName).toHtmlEscaped()), row.recordName);

    // Its tick box: named by byte and bit, with its tooltip.
    const auto& boxes = catalogue::checkBoxes();
    const auto box = std::find_if(boxes.begin(), boxes.end(),
                                  [flag](const catalogue::CheckEntry& entry) { return entry.flag == flag; });
    QVERIFY(box != boxes.end());
    QCOMPARE(QString::fromLatin1(box->name), QStringLiteral("Check%1_%2").arg(row.byte).arg(row.bit));
    QCOMPARE(QString::fromLatin1(box->tooltip), QString::fromLatin1(row.tooltip));
}

// One key names one thing in a file.
void ParameterTableTest::keysAreUnique() {
    QStringList keys;
    for (const Parameter& p : parameters())
        keys << QString::fromLatin1(p.key);
    for (const Setting& s : settings())
        keys << QString::fromLatin1(s.key);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QStringList flagKeys;
    for (const FlagRow& f : flagRows())
        flagKeys << QString::fromLatin1(f.key);
    QCOMPARE(QSet<QString>(flagKeys.begin(), flagKeys.end()).size(), kFlagCount);
}

QTEST_MAIN(ParameterTableTest)
#include "tst_parameter_table.moc"
