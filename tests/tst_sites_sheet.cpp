/*
 * Tests how a comma-separated sheet of sites becomes one set of parameter values per row.
 * `readCsv` splits the bytes into records. `readSitesSheet` takes those records, a template of
 * values and the options (a refusal rule and whether rows may share an object number). It returns
 * either the rows or one `SheetFault`, whose text names the row or line, the column, the value and
 * what is allowed. Cells left empty keep the template's value, and each row is checked by the rule
 * it is given.
 */
#include "model/ConfigurationFile.h"
#include "model/CsvRecords.h"
#include "model/SitesSheet.h"
#include "protocol/WriteRefusal.h"
#include "support/DesignDefaults.h"

#include <QTest>

using namespace zuvori;

namespace {
// The template differs from the design defaults in its APN, so a test can tell a cell left empty,
// which gives this APN, from a default.
ParameterValues templateValues() {
    ParameterValues values = test::designDefaults();
    values.text(Field::APN) = "inet-gprs.mtel.bg";
    return values;
}

// Passing `writeRefusal` as the rule means a row is refused exactly when a write would refuse its
// values. With `allowSameObject` false by default, two rows with one object number make a fault.
SheetOptions writeRules(bool allowSameObject = false) {
    return SheetOptions{[](const ParameterValues& v) { return writeRefusal(v); }, allowSameObject};
}

// On a fault the text is logged as a warning and an empty list comes back. A test expecting rows
// then fails on its size, with the fault's text in the log.
QList<SheetRow> rowsOf(const QByteArray& sheet, const SheetOptions& options = writeRules()) {
    auto read = readSitesSheet(sheet, templateValues(), options);
    if (const auto* fault = std::get_if<SheetFault>(&read)) qWarning("%s", qPrintable(fault->text()));
    if (!std::holds_alternative<QList<SheetRow>>(read)) return {};
    return std::get<QList<SheetRow>>(read);
}
} // namespace

class SitesSheetTest : public QObject {
    Q_OBJECT
private slots:
    void csvAsWritten_data();
    void csvAsWritten();
    void rowsTakeTheTemplateWhereEmpty();
    void flagsAndRulesByTheFilesKeys();
    void badSheetsNameRowColumnValueAndWhatIsAllowed_data();
    void badSheetsNameRowColumnValueAndWhatIsAllowed();
    void sameObjectOnlyWhenAllowed_data();
    void sameObjectOnlyWhenAllowed();
    void aSecretCellIsNeverQuoted();
};

// Each row gives raw bytes and the records they must yield. The byte-order mark is dropped,
// doubled quotes inside a quoted field become one quote, and blank lines, including a lone CRLF,
// give no record.
void SitesSheetTest::csvAsWritten_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::newRow("plain, LF") << QByteArray("a,b\n1,2\n") << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("CRLF, no final break")
        << QByteArray("a,b\r\n1,2") << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFsite\nx\n")
                                     << QList<QStringList>{{"site"}, {"x"}};
    QTest::newRow("quoted comma, break, quote")
        << QByteArray("site,b\n\"Petrov, shop\",\"two\r\nlines \"\"q\"\"\"\n")
        << QList<QStringList>{{"site", "b"}, {"Petrov, shop", "two\r\nlines \"q\""}};
    QTest::newRow("empty cells") << QByteArray("a,b,c\n,,\n\"\",x,\n")
                                 << QList<QStringList>{{"a", "b", "c"}, {"", "", ""}, {"", "x", ""}};
    QTest::newRow("blank lines are no records")
        << QByteArray("a\n\n1\n\r\n") << QList<QStringList>{{"a"}, {"1"}};
    QTest::newRow("UTF-8") << QByteArray("site\nМагазин Петров\n")
                           << QList<QStringList>{{"site"}, {QString::fromUtf8("Магазин Петров")}};
}

void SitesSheetTest::csvAsWritten() {
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, records);
    const auto read = readCsv(csv);
    if (const auto* fault = std::get_if<CsvFault>(&read)) QFAIL(qPrintable(fault->what));
    QList<QStringList> fields;
    for (const CsvRecord& record : std::get<QList<CsvRecord>>(read))
        fields << record.fields;
    // Only the fields are compared, so any other member of `CsvRecord` is not checked here.
    QCOMPARE(fields, records);
    // Written back field by field, each reads as it was.
    for (const QStringList& record : records)
        for (const QString& field : record) {
            // Appending ",x\n" checks that the encoded field ends exactly where the comma begins.
            // For example, "Petrov, shop" must come back as one field followed by "x", so
            // `csvField` has to quote its comma, and the same holds for quotes and line breaks.
            const auto again = readCsv(csvField(field).toUtf8() + ",x\n");
            QVERIFY(std::holds_alternative<QList<CsvRecord>>(again));
            QCOMPARE(std::get<QList<CsvRecord>>(again).value(0).fields, (QStringList{field, "x"}));
        }
}

// Rows are numbered from 1 at the first line after the column names. "107" is padded to "0107" and
// "0108" is kept as is. An empty gsm1 takes the template's "359", and an empty apn takes the
// template's APN.
void SitesSheetTest::rowsTakeTheTemplateWhereEmpty() {
    const QList<SheetRow> rows = rowsOf("site,object,gsm1,apn\n"
                                        "Petrov shop,107,0888123456,\n"
                                        "\"Ivanov, garage\",0108,,m2m.example\n");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).row, 1);
    QCOMPARE(rows.at(0).site, QString("Petrov shop"));
    QCOMPARE(rows.at(0).values.text(Field::Obj), QString("0107"));
    QCOMPARE(rows.at(0).values.text(Field::GSMnum), QString("0888123456"));
    QCOMPARE(rows.at(0).values.text(Field::APN), QString("inet-gprs.mtel.bg"));
    QCOMPARE(rows.at(1).row, 2);
    QCOMPARE(rows.at(1).site, QString("Ivanov, garage"));
    QCOMPARE(rows.at(1).values.text(Field::Obj), QString("0108"));
    QCOMPARE(rows.at(1).values.text(Field::GSMnum), QString("359"));
    QCOMPARE(rows.at(1).values.text(Field::APN), QString("m2m.example"));
    // Everything a row does not name is the template's.
    ParameterValues expected = templateValues();
    expected.text(Field::Obj) = "0108";
    expected.text(Field::APN) = "m2m.example";
    QCOMPARE(rows.at(1).values, expected);
}

void SitesSheetTest::flagsAndRulesByTheFilesKeys() {
    // Flags accept "true" and "FALSE" alike, and empty cells in the second row leave the
    // template's flags and ring mode. The ring mode word "restore" stands for the byte 0.
    const QList<SheetRow> rows = rowsOf("object,flags.gsm1Sms,flags.smsStart,ringMode,serverCount\n"
                                        "1,true,FALSE,restore,\n"
                                        "2,,,,0\n");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).values.flags9, quint8(0x40 | 0x10)); // gsm1Sms on, smsStart off
    QCOMPARE(rows.at(0).values.ringMode, std::optional<quint8>(0));
    QVERIFY(rows.at(0).ruled.isEmpty());
    // No server: GPRS off, as a file with serverCount 0 would be written.
    QCOMPARE(rows.at(1).values.flags8 & 0x02, 0);
    // `ruled` lists what the rules changed beyond the cells. A row with nothing to report has it
    // empty.
    QCOMPARE(rows.at(1).ruled, QStringList{"serverCount 0: GPRS written off"});
}

void SitesSheetTest::badSheetsNameRowColumnValueAndWhatIsAllowed_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("fault");
    QTest::newRow("object beyond the file's four digits")
        << QByteArray("site,object\na,101\nb,10000\n")
        << "Row 2, column \"object\": 10000; allowed: a whole number from 0 to 9999, or four characters not "
           "all digits";
    QTest::newRow("object the write refuses")
        << QByteArray("object,gsm1\n9001,0888\n")
        << "Row 1, column \"object\": \"9001\"; allowed: what a write sends (Obj: 9001 is outside 1 to 8000)";
    QTest::newRow("phone number with a letter")
        << QByteArray("object,gsm1\n5,0888\n6,08x8\n")
        << "Row 2, column \"gsm1\": \"08x8\"; allowed: what a write sends (GSM_1: \"08x8\" is not a phone "
           "number (digits, with an optional leading \"+\"))";
    QTest::newRow("flag neither true nor false")
        << QByteArray("object,flags.gsm1Sms\n5,yes\n")
        << "Row 1, column \"flags.gsm1Sms\": \"yes\"; allowed: true or false";
    // 2.5 is refused here. The message says only whole numbers are allowed.
    QTest::newRow("sense time not whole")
        << QByteArray("object,alarmSense\n5,2.5\n")
        << "Row 1, column \"alarmSense\": 2.5; allowed: a whole number from 0 to 255";
    QTest::newRow("ring mode") << QByteArray("object,ringMode\n5,sometimes\n")
                               << "Row 1, column \"ringMode\": \"sometimes\"; allowed: \"alarm\" or "
                                  "\"restore\" (or the byte a module "
                                  "holds, 2 to 255)";
    QTest::newRow("unknown column")
        << QByteArray("object,colour\n5,red\n")
        << "The column names, column \"colour\": a column named by a configuration "
           "file key: ";
    QTest::newRow("the file's version is no column")
        << QByteArray("version,object\n1,5\n") << "The column names, column \"version\": a column named by";
    QTest::newRow("column twice") << QByteArray("object,gsm1,object\n5,1,5\n")
                                  << "The column names, column \"object\": each column once";
    QTest::newRow("too few cells") << QByteArray("object,gsm1\n5,1\n6\n")
                                   << "Row 2: 1 cells; allowed: one cell for each of the 2 columns";
    QTest::newRow("quote left open") << QByteArray("object,site\n5,\"Petrov\n")
                                     << "The column names: line 2; allowed: comma-separated values (a quoted "
                                        "field is not closed)";
    QTest::newRow("quote inside a field")
        << QByteArray("object,site\n5,Pe\"trov\n")
        << "The column names: line 2; allowed: comma-separated values (a double quote inside a field";
    // This text is matched by its end only, so any leading part of the text is not checked.
    QTest::newRow("not UTF-8") << QByteArray("object,site\n5,a\n6,Petrov \xE9picerie\n")
                               << "line 3; allowed: comma-separated values (the text is not UTF-8)";
    QTest::newRow("no rows") << QByteArray("object,site\n")
                             << "The column names: the sheet has no row after the column names";
}

void SitesSheetTest::badSheetsNameRowColumnValueAndWhatIsAllowed() {
    QFETCH(QByteArray, sheet);
    QFETCH(QString, fault);
    const auto read = readSitesSheet(sheet, templateValues(), writeRules());
    QVERIFY(std::holds_alternative<SheetFault>(read));
    const QString text = std::get<SheetFault>(read).text();
    QVERIFY2(text.startsWith(fault) || text.endsWith(fault), qPrintable(text));
}

// Object numbers are compared after padding, so 103 and 0103 are both object 0103. The fault names
// the later row and the earlier row that has the number too. With no object column, every row
// takes the template's 0001, so row 2 collides with row 1.
void SitesSheetTest::sameObjectOnlyWhenAllowed_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("fault");
    QTest::newRow("same number, two spellings")
        << QByteArray("site,object\na,103\nb,104\nc,0103\n")
        << "Row 3, column \"object\": object 0103; allowed: an object number no other row has (row 1 has it "
           "too; "
           "--allow-same-object writes one number into several modules)";
    QTest::newRow("no object column: the template's in every row")
        << QByteArray("site\na\nb\n")
        << "Row 2, column \"object\": object 0001; allowed: an object number no other row has (row 1 has it "
           "too; "
           "--allow-same-object writes one number into several modules)";
}

// The exact text is compared here. Reading the same sheet with `allowSameObject` true must then
// give rows, which proves the shared number was its only fault.
void SitesSheetTest::sameObjectOnlyWhenAllowed() {
    QFETCH(QByteArray, sheet);
    QFETCH(QString, fault);
    const auto refused = readSitesSheet(sheet, templateValues(), writeRules());
    QVERIFY(std::holds_alternative<SheetFault>(refused));
    QCOMPARE(std::get<SheetFault>(refused).text(), fault);
    const auto allowed = readSitesSheet(sheet, templateValues(), writeRules(true));
    QVERIFY(std::holds_alternative<QList<SheetRow>>(allowed));
}

// The password's third character (counting from 1) is a Cyrillic letter with no single-byte form,
// so the write cannot send it. The fault gives its position and must not contain the password.
void SitesSheetTest::aSecretCellIsNeverQuoted() {
    const QString password = QString::fromUtf8("pa\u0456ss");
    const auto read =
        readSitesSheet(("object,apnPassword\n5," + password + "\n").toUtf8(), templateValues(), writeRules());
    QVERIFY(std::holds_alternative<SheetFault>(read));
    const QString text = std::get<SheetFault>(read).text();
    QVERIFY2(text.startsWith("Row 1, column \"apnPassword\": a text whose character at position 3 has no "
                             "single byte"),
             qPrintable(text));
    QVERIFY(!text.contains(password));
    // One the file takes but a write does not: named by its length only.
    const QString control = QStringLiteral("se\x01"
                                           "cret");
    const auto refused =
        readSitesSheet(("object,apnPassword\n5," + control + "\n").toUtf8(), templateValues(), writeRules());
    QVERIFY(std::holds_alternative<SheetFault>(refused));
    const QString said = std::get<SheetFault>(refused).text();
    QVERIFY2(said.startsWith("Row 1, column \"apnPassword\": a text of 7 characters; allowed: what a write "
                             "sends"),
             qPrintable(said));
    // Checking for "cret" shows that no readable part of the refused value appears in the fault.
    QVERIFY(!said.contains("cret"));
}

QTEST_GUILESS_MAIN(SitesSheetTest)
#include "tst_sites_sheet.moc"
