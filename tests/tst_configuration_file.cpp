/*
 * These tests cover the configuration file format. writeConfiguration turns ParameterValues into
 * indented JSON, and readConfiguration parses that JSON back into either ParameterValues or a
 * ConfigurationError naming one key. checkConfiguration applies the file's rules to values before
 * they are saved, while writeRefusal applies the narrower rules a write to a module uses. Most
 * test inputs are made by replacing text in the defaults' written file, so the rows depend on
 * writeConfiguration's exact spelling, indentation included. A value a byte can hold but a write
 * refuses still opens and saves unchanged.
 */
#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "protocol/WriteRefusal.h"
#include "support/DesignDefaults.h"

#include <QTest>

using namespace zuvori;

// This declaration lets Field serve as the type of a QTest data column.
Q_DECLARE_METATYPE(zuvori::Field)

namespace {
// The design defaults, as a fresh window shows them.
ParameterValues defaults() {
    ParameterValues values = test::designDefaults();
    // The APN is the only value that differs from the design defaults. Several rows below replace
    // this exact text.
    values.text(Field::APN) = "inet-gprs.mtel.bg";
    return values;
}

// The defaults' file with one line replaced (or removed, when `with` is empty).
QByteArray defaultsFileWith(const QByteArray& line, const QByteArray& with) {
    // The file is written afresh on each call, so every row starts from the format as it now
    // stands.
    QByteArray file = writeConfiguration(defaults());
    const qsizetype at = file.indexOf(line);
    // A pattern that is absent aborts the run. Without this, the row would quietly test the
    // unchanged defaults.
    if (at < 0) qFatal("no line %s", line.constData());
    // Only the first match of the line is replaced.
    file.replace(at, line.size(), with);
    return file;
}
} // namespace

class ConfigurationFileTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsAsAFile();
    void roundTripAtTheBoundaries_data();
    void roundTripAtTheBoundaries();
    void flagsByMeaning_data();
    void flagsByMeaning();
    void badFiles_data();
    void badFiles();
    void valuesThatCannotBeSaved();
    void whatAModuleHoldsIsKeptAsItIs_data();
    void whatAModuleHoldsIsKeptAsItIs();
    void aRefusedPasswordIsNeverQuoted_data();
    void aRefusedPasswordIsNeverQuoted();
};

// The format, written out: a technician reads and edits this.
void ConfigurationFileTest::defaultsAsAFile() {
    // The object number is written as the JSON number 1, although the window holds "0001". The
    // flags sit in their own nested object, and the file ends with a newline.
    const QByteArray expected = R"({
  "format": "zuvori-r5k9-configuration",
  "version": 1,
  "gsm1": "359",
  "gsm2": "359",
  "gsm3": "359",
  "gsm4": "359",
  "station": 1,
  "radioFormat": 1,
  "object": 1,
  "testPeriod": 2,
  "outputPeriod": 0,
  "openSense": 2,
  "closeSense": 2,
  "alarmSense": 2,
  "restoreSense": 2,
  "acTroubleSense": 5,
  "acOkSense": 5,
  "ringTime": 2,
  "serverCount": 4,
  "apn": "inet-gprs.mtel.bg",
  "apnUser": "",
  "apnPassword": "",
  "ringMode": "alarm",
  "outputReverse": false,
  "flags": {
    "gsm1Sms": false,
    "gsm1Ring": false,
    "gsm2Sms": false,
    "gsm2Ring": false,
    "gsm3Sms": false,
    "gsm3Ring": false,
    "gsm4Sms": false,
    "gsm4Ring": false,
    "smsAlarm": false,
    "smsOpenClose": false,
    "smsAc": false,
    "smsBattery": false,
    "smsOutput": true,
    "smsStart": true,
    "ringVoice": false,
    "gprs": true
  }
}
)";
    QCOMPARE(writeConfiguration(defaults()), expected);
    const auto read = readConfiguration(expected);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    // The number 1 in the file reads back as the four-digit text "0001".
    QCOMPARE(std::get<ParameterValues>(read).text(Field::Obj), QString("0001"));
    // Reading the file gives values equal to defaults(), so nothing in them is lost in the file.
    QVERIFY(std::get<ParameterValues>(read) == defaults());
}

void ConfigurationFileTest::roundTripAtTheBoundaries_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // what the box shows after opening the file
    // These are the lowest and highest values each numeric field takes. They match the ranges the
    // write refusals below name, such as Test 0 to 240 and Obj 1 to 8000.
    const struct {
        Field field;
        const char* low;
        const char* high;
    } numbers[] = {
        {Field::Sys, "0", "7"},         {Field::RF, "0", "2"},        {Field::Obj, "1", "8000"},
        {Field::Test, "0", "240"},      {Field::Rele, "0", "250"},    {Field::OPsense, "2", "250"},
        {Field::CLsense, "2", "250"},   {Field::ALsense, "2", "250"}, {Field::RSsense, "2", "250"},
        {Field::ACTRsense, "5", "250"}, {Field::ACsense, "5", "250"}, {Field::RingTime, "2", "9"},
        {Field::SRV, "0", "4"},
    };
    // Each field gives two rows, named after its catalogue name with "low" or "high" added.
    for (const auto& n : numbers) {
        const QString name = QString::fromLatin1(parameter(n.field).name);
        // The object number is shown as four digits.
        const auto shown = [&](const char* text) {
            // For example, an Obj of "1" is shown as "0001", while "8000" stays as it is.
            return n.field == Field::Obj ? QString(text).rightJustified(4, '0') : QString(text);
        };
        QTest::newRow(qPrintable(name + " low")) << n.field << QString(n.low) << shown(n.low);
        QTest::newRow(qPrintable(name + " high")) << n.field << QString(n.high) << shown(n.high);
    }
    QTest::newRow("Obj as four digits") << Field::Obj << "42"
                                        << "0042";
    // Output 240 is tested next to the high row's 250. These are the two edges named in the
    // write's "0 to 240 (or 250)" range.
    QTest::newRow("Output 240") << Field::Rele << "240"
                                << "240";
    // As the row's name says, 194 must survive as an ordinary value.
    QTest::newRow("Test 194 (the confirmation byte is a value)") << Field::Test << "194"
                                                                 << "194";
    // Phone numbers are tested at 18 digits, with a leading plus, and as a single digit.
    QTest::newRow("GSM of 18 digits") << Field::GSMnum << QString(18, '9') << QString(18, '9');
    QTest::newRow("GSM with plus") << Field::GSMnum_4 << "+359888765432"
                                   << "+359888765432";
    QTest::newRow("GSM of one digit") << Field::GSMnum_3 << "0"
                                      << "0";
    QTest::newRow("APN of 28") << Field::APN << QString(28, 'a') << QString(28, 'a');
    QTest::newRow("empty APN") << Field::APN << ""
                               << "";
    // Quotes and a backslash must survive JSON escaping and unescaping.
    QTest::newRow("user with quotes and backslash") << Field::APNun << "a\"b\\c"
                                                    << "a\"b\\c";
    // The 13 characters include two above ASCII that are still Latin-1, and these must come back
    // unchanged.
    QTest::newRow("password of 13, Latin-1") << Field::APNps << QString::fromLatin1("p\xE9\xFF!#&0123456")
                                             << QString::fromLatin1("p\xE9\xFF!#&0123456");
}

// Save, open and save again give the same bytes, and the window shows the value.
void ConfigurationFileTest::roundTripAtTheBoundaries() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ParameterValues values = defaults();
    values.text(field) = text;
    // A nullopt result means the values pass the rules for saving.
    QCOMPARE(checkConfiguration(values), std::nullopt);
    const QByteArray file = writeConfiguration(values);
    const auto read = readConfiguration(file);
    // On an error, the test fails with the error's text, so the key at fault shows in the report.
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) QFAIL(qPrintable(fault->text()));
    const ParameterValues opened = std::get<ParameterValues>(read);
    QCOMPARE(opened.text(field), shown);
    // Saving the opened values gives the same bytes again. An Obj entered as "42" and shown as
    // "0042" writes the same number both times.
    QCOMPARE(writeConfiguration(opened), file);
}

void ConfigurationFileTest::flagsByMeaning_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("flags9");
    QTest::addColumn<int>("flags8");
    // The two columns are the bytes of the two flag fields. The bits do not follow the order of
    // keys in the file: gsm1Sms sets 0x10 in flags9, while gsm1Ring sets 0x80 in flags8.
    QTest::newRow("GSM-1 for SMS") << QByteArray("gsm1Sms") << 0x10 << 0x00;
    QTest::newRow("GSM-1 for Ring") << QByteArray("gsm1Ring") << 0x00 << 0x80;
    QTest::newRow("GSM-2 for Ring") << QByteArray("gsm2Ring") << 0x01 << 0x00;
    QTest::newRow("SMS-OC") << QByteArray("smsOpenClose") << 0x00 << 0x01;
    QTest::newRow("SMS-BAT") << QByteArray("smsBattery") << 0x04 << 0x00;
    QTest::newRow("Voice") << QByteArray("ringVoice") << 0x00 << 0x04;
    QTest::newRow("GSM-4 for SMS") << QByteArray("gsm4Sms") << 0x00 << 0x40;
}

// Each flag's name stands for its tick box: one flag set, one bit.
void ConfigurationFileTest::flagsByMeaning() {
    QFETCH(QByteArray, key);
    QFETCH(int, flags9);
    QFETCH(int, flags8);
    // The three flags that are true in the defaults are turned off first, so the only bit left set
    // is the row's own.
    QByteArray file = defaultsFileWith("\"smsOutput\": true", "\"smsOutput\": false");
    file = QByteArray(file).replace("\"smsStart\": true", "\"smsStart\": false");
    file.replace("\"gprs\": true", "\"gprs\": false");
    // The pattern includes the quotes and ": false", so it matches only the row's key.
    file.replace("\"" + key + "\": false", "\"" + key + "\": true");
    const auto read = readConfiguration(file);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    QCOMPARE(int(std::get<ParameterValues>(read).flags9), flags9);
    QCOMPARE(int(std::get<ParameterValues>(read).flags8), flags8);
}

void ConfigurationFileTest::badFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key"); // the key the error names
    // "(file)" stands for an error about the file as a whole rather than about one key.
    QTest::newRow("not JSON") << QByteArray("gsm1 = 359") << "(file)";
    QTest::newRow("a list") << QByteArray("[1, 2]") << "(file)";
    // Trailing spaces keep the text valid JSON, so only the file's size can make it fail.
    QTest::newRow("a 1 MB file") << (writeConfiguration(defaults()) + QByteArray(1 << 20, ' ')) << "(file)";
    QTest::newRow("wrong format") << defaultsFileWith("zuvori-r5k9-configuration", "other-configuration")
                                  << "format";
    QTest::newRow("newer version") << defaultsFileWith("\"version\": 1", "\"version\": 2") << "version";
    // The whole line is removed, its comma and newline included, so what remains is still valid
    // JSON.
    QTest::newRow("missing key") << defaultsFileWith("  \"gsm3\": \"359\",\n", "") << "gsm3";
    QTest::newRow("unknown key") << defaultsFileWith("\"gsm3\"", "\"gsm5\": \"1\", \"gsm3\"") << "gsm5";
    // Keys inside flags are named by their path, such as "flags.fax".
    QTest::newRow("unknown flag") << defaultsFileWith("\"gprs\"", "\"fax\": true, \"gprs\"") << "flags.fax";
    // gprs is the last flag, so the comma before it is removed along with it.
    QTest::newRow("missing flag") << defaultsFileWith(",\n    \"gprs\": true", "") << "flags.gprs";
    QTest::newRow("number as text") << defaultsFileWith("\"object\": 1", "\"object\": \"1\"") << "object";
    QTest::newRow("phone as number") << defaultsFileWith("\"gsm1\": \"359\"", "\"gsm1\": 359") << "gsm1";
    QTest::newRow("flag as number") << defaultsFileWith("\"gprs\": true", "\"gprs\": 1") << "flags.gprs";
    QTest::newRow("object beyond four digits")
        << defaultsFileWith("\"object\": 1", "\"object\": 10000") << "object";
    // The object number must be a JSON number. Text made of digits is refused, even though the
    // window shows the number that way.
    QTest::newRow("object as digits in a text")
        << defaultsFileWith("\"object\": 1", "\"object\": \"0042\"") << "object";
    QTest::newRow("station of two characters")
        << defaultsFileWith("\"station\": 1", "\"station\": \"ab\"") << "station";
    QTest::newRow("output beyond a byte")
        << defaultsFileWith("\"outputPeriod\": 0", "\"outputPeriod\": 256") << "outputPeriod";
    QTest::newRow("negative sense") << defaultsFileWith("\"openSense\": 2", "\"openSense\": -1")
                                    << "openSense";
    // A number with a fraction is refused in a file, although a window's "12.6" is rounded when
    // saved.
    QTest::newRow("half a number") << defaultsFileWith("\"testPeriod\": 2", "\"testPeriod\": 2.5")
                                   << "testPeriod";
    QTest::newRow("phone of 256") << defaultsFileWith("\"gsm2\": \"359\"",
                                                      "\"gsm2\": \"" + QByteArray(256, '1') + "\"")
                                  << "gsm2";
    // The JSON escape gives a character outside Latin-1.
    QTest::newRow("text beyond Latin-1")
        << defaultsFileWith("\"apnUser\": \"\"", "\"apnUser\": \"\\u20ac\"") << "apnUser";
    QTest::newRow("APN of 256") << defaultsFileWith("\"apn\": \"inet-gprs.mtel.bg\"",
                                                    "\"apn\": \"" + QByteArray(256, 'a') + "\"")
                                << "apn";
    // A byte that has a name must be spelt by that name: 1 is "alarm". The byte 2 has no name and
    // opens as a number, as the refusal rows show.
    QTest::newRow("ring mode 1 as a number")
        << defaultsFileWith("\"ringMode\": \"alarm\"", "\"ringMode\": 1") << "ringMode";
    QTest::newRow("ring mode beyond a byte")
        << defaultsFileWith("\"ringMode\": \"alarm\"", "\"ringMode\": 256") << "ringMode";
    // JSON lets a key come twice and its readers keep one silently: a file says one thing.
    QTest::newRow("object twice") << defaultsFileWith("\"object\": 1,", "\"object\": 1, \"object\": 2,")
                                  << "object";
    // The second key is spelt with a JSON escape but reads as the same key, and it is still
    // caught.
    QTest::newRow("object twice, once escaped")
        << defaultsFileWith("\"object\": 1,", "\"object\": 1, \"\\u006fbject\": 2,") << "object";
    QTest::newRow("a flag twice") << defaultsFileWith("\"gprs\": true", "\"gprs\": false, \"gprs\": true")
                                  << "flags.gprs";
    QTest::newRow("format twice") << defaultsFileWith(
                                         "\"version\": 1,",
                                         "\"version\": 1, \"format\": \"zuvori-r5k9-configuration\",")
                                  << "format";
    QTest::newRow("ring mode") << defaultsFileWith("\"ringMode\": \"alarm\"", "\"ringMode\": \"both\"")
                               << "ringMode";
    // A text is refused here, while the byte 2 as a number opens, as shown further down.
    QTest::newRow("output reverse") << defaultsFileWith("\"outputReverse\": false",
                                                        "\"outputReverse\": \"no\"")
                                    << "outputReverse";
}

// One clear error naming the key; nothing is read.
void ConfigurationFileTest::badFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    const auto read = readConfiguration(file);
    // Only the first 200 bytes are shown, which keeps the 1 MB row's failure message readable.
    QVERIFY2(std::holds_alternative<ConfigurationError>(read), file.left(200).constData());
    const ConfigurationError error = std::get<ConfigurationError>(read);
    QCOMPARE(error.key, key);
    // Every error also says what the key allows.
    QVERIFY(!error.allowed.isEmpty());
    // The error's text quotes the key it names.
    QVERIFY2(error.text().contains("\"" + key + "\""), qPrintable(error.text()));
}

// What the window shows must pass the same rules before it is saved.
void ConfigurationFileTest::valuesThatCannotBeSaved() {
    ParameterValues values = defaults();
    values.text(Field::Test) = "300"; // beyond the byte the module keeps it in
    auto fault = checkConfiguration(values);
    QVERIFY(fault);
    QCOMPARE(fault->key, QString("testPeriod"));
    // The message takes the form key, value, then what is allowed. The file allows 0 to 255 here,
    // which is wider than the write's 0 to 240.
    QCOMPARE(fault->text(), QString("\"testPeriod\": 300; allowed: a whole number from 0 to 255."));

    values = defaults();
    values.text(Field::Test) = "abc";
    fault = checkConfiguration(values);
    QVERIFY(fault);
    QCOMPARE(fault->key, QString("testPeriod"));
    // A value that is not a number is shown quoted, while 300 above appeared bare.
    QCOMPARE(fault->value, QString("\"abc\""));

    values = defaults();
    values.text(Field::ALsense) = "12.6"; // rounded as "Write par." rounds it
    QCOMPARE(checkConfiguration(values), std::nullopt);
    // The value 12.6 is saved as the whole number 13.
    QVERIFY(writeConfiguration(values).contains("\"alarmSense\": 13,"));
}

void ConfigurationFileTest::whatAModuleHoldsIsKeptAsItIs_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("with");
    QTest::addColumn<QString>("refusal"); // what a write says of it
    // Each row uses a value a byte can hold but a write refuses. For example, 245 lies within 0 to
    // 255 but outside 0 to 240.
    QTest::newRow("test period 245") << QByteArray("\"testPeriod\": 2") << QByteArray("\"testPeriod\": 245")
                                     << "Test: 245 is outside 0 to 240";
    QTest::newRow("object 8001") << QByteArray("\"object\": 1") << QByteArray("\"object\": 8001")
                                 << "Obj: 8001 is outside 1 to 8000";
    QTest::newRow("object 0") << QByteArray("\"object\": 1") << QByteArray("\"object\": 0")
                              << "Obj: 0 is outside 1 to 8000";
    // "0042" as text was refused above, but text that is not digits opens and stays as text.
    QTest::newRow("object not digits") << QByteArray("\"object\": 1") << QByteArray("\"object\": \"00A1\"")
                                       << "Obj: \"00A1\" is not a number";
    QTest::newRow("station not a digit")
        << QByteArray("\"station\": 1") << QByteArray("\"station\": \"?\"") << "Sys: \"?\" is not a number";
    QTest::newRow("output 245") << QByteArray("\"outputPeriod\": 0") << QByteArray("\"outputPeriod\": 245")
                                << "Output: 245 is outside 0 to 240 (or 250)";
    QTest::newRow("ring time 0") << QByteArray("\"ringTime\": 2") << QByteArray("\"ringTime\": 0")
                                 << "Ring Time: 0 is outside 2 to 9";
    QTest::newRow("empty GSM_1") << QByteArray("\"gsm1\": \"359\"") << QByteArray("\"gsm1\": \"\"")
                                 << "GSM_1: \"\" is not a phone number";
    QTest::newRow("GSM_2 with letters") << QByteArray("\"gsm2\": \"359\"") << QByteArray("\"gsm2\": \"35x\"")
                                        << "GSM_2: \"35x\" is not a phone number";
    // The JSON escape gives a tab, and the refusal names it by its code point.
    QTest::newRow("a tab in the APN")
        << QByteArray("\"apn\": \"inet-gprs.mtel.bg\"") << QByteArray("\"apn\": \"inet\\tgprs\"")
        << "APN: the character U+0009";
    QTest::newRow("ring mode byte 2")
        << QByteArray("\"ringMode\": \"alarm\"") << QByteArray("\"ringMode\": 2")
        << "Ring mode: the byte 2 is neither RING-ALARM (1) nor RING-RESTORE (0).";
    QTest::newRow("output reverse byte 2")
        << QByteArray("\"outputReverse\": false") << QByteArray("\"outputReverse\": 2")
        << "SMS-OUTPUT REVERSE: the byte 2 is neither on (1) nor off (0).";
}

// A value a module holds but a write refuses: a file holds it as the module does, opens
// as it is, saves to the same bytes, and only a write refuses it, naming it.
void ConfigurationFileTest::whatAModuleHoldsIsKeptAsItIs() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, with);
    QFETCH(QString, refusal);
    const QByteArray file = defaultsFileWith(line, with);
    const auto read = readConfiguration(file);
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) QFAIL(qPrintable(fault->text()));
    const ParameterValues values = std::get<ParameterValues>(read);
    QCOMPARE(writeConfiguration(values), file);
    // The file's rules accept the value, so only the write refuses it.
    QCOMPARE(checkConfiguration(values), std::nullopt);
    const auto refused = writeRefusal(values);
    QVERIFY(refused);
    QVERIFY2(refused->contains(refusal), qPrintable(*refused));
    // The defaults pass writeRefusal, so each refusal comes from the row's replaced line.
    QVERIFY(!writeRefusal(defaults()));
}

void ConfigurationFileTest::aRefusedPasswordIsNeverQuoted_data() {
    QTest::addColumn<QByteArray>("password"); // as the file has it
    QTest::addColumn<QString>("said");
    QTest::newRow("a character beyond Latin-1")
        << QByteArray("\"Zq\\u20ac7x\"") << "a text whose character at position 3 has no single byte";
    // The quoted text is 4 characters plus 300, giving 304.
    QTest::newRow("too long") << "\"Zq7x" + QByteArray(300, 'y') + "\""
                              << "a text of 304 characters";
    // The password is an unquoted JSON number.
    QTest::newRow("a number") << QByteArray("7734") << "a number";
}

// Which field is secret comes from the parameter table; its errors say where, not what.
void ConfigurationFileTest::aRefusedPasswordIsNeverQuoted() {
    QFETCH(QByteArray, password);
    QFETCH(QString, said);
    const auto read =
        readConfiguration(defaultsFileWith("\"apnPassword\": \"\"", "\"apnPassword\": " + password));
    QVERIFY(std::holds_alternative<ConfigurationError>(read));
    const ConfigurationError fault = std::get<ConfigurationError>(read);
    QCOMPARE(fault.key, QString("apnPassword"));
    QCOMPARE(fault.value, said);
    // No part of either password appears anywhere in the message.
    QVERIFY2(!fault.text().contains("Zq") && !fault.text().contains("7734"), qPrintable(fault.text()));
    // The same for what the window would save.
    ParameterValues values = defaults();
    // The same password is set as window text, and checking it gives the reader's wording followed
    // by what is allowed.
    values.text(Field::APNps) = QString::fromUtf8("Zq\u20ac7x");
    const auto saved = checkConfiguration(values);
    QVERIFY(saved);
    QCOMPARE(saved->text(),
             QString("\"apnPassword\": a text whose character at position 3 has no single byte; "
                     "allowed: a text of up to 255 Latin-1 characters."));
}

// This macro provides the test's main function, with no GUI application.
QTEST_GUILESS_MAIN(ConfigurationFileTest)
#include "tst_configuration_file.moc"
