#include "model/ConfigurationFile.h"
#include "model/ParameterCatalogue.h"
#include "support/DesignDefaults.h"

#include <QTest>

using namespace zuvori;

Q_DECLARE_METATYPE(zuvori::Field)

namespace {
// The design defaults, as a fresh window shows them.
ParameterValues defaults() {
    ParameterValues values = test::designDefaults();
    values.text(Field::APN) = "inet-gprs.mtel.bg";
    return values;
}

// The defaults' file with one line replaced (or removed, when `with` is empty).
QByteArray defaultsFileWith(const QByteArray& line, const QByteArray& with) {
    QByteArray file = writeConfiguration(defaults());
    const qsizetype at = file.indexOf(line);
    if (at < 0) qFatal("no line %s", line.constData());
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
};

// The format, written out: a technician reads and edits this.
void ConfigurationFileTest::defaultsAsAFile() {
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
    QCOMPARE(std::get<ParameterValues>(read).text(Field::Obj), QString("0001"));
    QVERIFY(std::get<ParameterValues>(read) == defaults());
}

void ConfigurationFileTest::roundTripAtTheBoundaries_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // what the box shows after opening the file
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
    for (const auto& n : numbers) {
        const QString name = QString::fromLatin1(parameter(n.field).name);
        // The object number is shown as four digits.
        const auto shown = [&](const char* text) {
            return n.field == Field::Obj ? QString(text).rightJustified(4, '0') : QString(text);
        };
        QTest::newRow(qPrintable(name + " low")) << n.field << QString(n.low) << shown(n.low);
        QTest::newRow(qPrintable(name + " high")) << n.field << QString(n.high) << shown(n.high);
    }
    QTest::newRow("Obj as four digits") << Field::Obj << "42"
                                        << "0042";
    QTest::newRow("Output 240") << Field::Rele << "240"
                                << "240";
    QTest::newRow("Test 194 (the confirmation byte is a value)") << Field::Test << "194"
                                                                 << "194";
    QTest::newRow("GSM of 18 digits") << Field::GSMnum << QString(18, '9') << QString(18, '9');
    QTest::newRow("GSM with plus") << Field::GSMnum_4 << "+359888765432"
                                   << "+359888765432";
    QTest::newRow("GSM of one digit") << Field::GSMnum_3 << "0"
                                      << "0";
    QTest::newRow("APN of 28") << Field::APN << QString(28, 'a') << QString(28, 'a');
    QTest::newRow("empty APN") << Field::APN << ""
                               << "";
    QTest::newRow("user with quotes and backslash") << Field::APNun << "a\"b\\c"
                                                    << "a\"b\\c";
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
    QCOMPARE(checkConfiguration(values), std::nullopt);
    const QByteArray file = writeConfiguration(values);
    const auto read = readConfiguration(file);
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) QFAIL(qPrintable(fault->text()));
    const ParameterValues opened = std::get<ParameterValues>(read);
    QCOMPARE(opened.text(field), shown);
    QCOMPARE(writeConfiguration(opened), file);
}

void ConfigurationFileTest::flagsByMeaning_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("flags9");
    QTest::addColumn<int>("flags8");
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
    QByteArray file = defaultsFileWith("\"smsOutput\": true", "\"smsOutput\": false");
    file = QByteArray(file).replace("\"smsStart\": true", "\"smsStart\": false");
    file.replace("\"gprs\": true", "\"gprs\": false");
    file.replace("\"" + key + "\": false", "\"" + key + "\": true");
    const auto read = readConfiguration(file);
    QVERIFY(std::holds_alternative<ParameterValues>(read));
    QCOMPARE(int(std::get<ParameterValues>(read).flags9), flags9);
    QCOMPARE(int(std::get<ParameterValues>(read).flags8), flags8);
}

void ConfigurationFileTest::badFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key"); // the key the error names
    QTest::newRow("not JSON") << QByteArray("gsm1 = 359") << "(file)";
    QTest::newRow("a list") << QByteArray("[1, 2]") << "(file)";
    QTest::newRow("a 1 MB file") << (writeConfiguration(defaults()) + QByteArray(1 << 20, ' ')) << "(file)";
    QTest::newRow("wrong format") << defaultsFileWith("zuvori-r5k9-configuration", "other-configuration")
                                  << "format";
    QTest::newRow("newer version") << defaultsFileWith("\"version\": 1", "\"version\": 2") << "version";
    QTest::newRow("missing key") << defaultsFileWith("  \"gsm3\": \"359\",\n", "") << "gsm3";
    QTest::newRow("unknown key") << defaultsFileWith("\"gsm3\"", "\"gsm5\": \"1\", \"gsm3\"") << "gsm5";
    QTest::newRow("unknown flag") << defaultsFileWith("\"gprs\"", "\"fax\": true, \"gprs\"") << "flags.fax";
    QTest::newRow("missing flag") << defaultsFileWith(",\n    \"gprs\": true", "") << "flags.gprs";
    QTest::newRow("number as text") << defaultsFileWith("\"object\": 1", "\"object\": \"1\"") << "object";
    QTest::newRow("phone as number") << defaultsFileWith("\"gsm1\": \"359\"", "\"gsm1\": 359") << "gsm1";
    QTest::newRow("flag as number") << defaultsFileWith("\"gprs\": true", "\"gprs\": 1") << "flags.gprs";
    QTest::newRow("object out of range") << defaultsFileWith("\"object\": 1", "\"object\": 8001") << "object";
    QTest::newRow("object 0") << defaultsFileWith("\"object\": 1", "\"object\": 0") << "object";
    QTest::newRow("output 245") << defaultsFileWith("\"outputPeriod\": 0", "\"outputPeriod\": 245")
                                << "outputPeriod";
    QTest::newRow("half a number") << defaultsFileWith("\"testPeriod\": 2", "\"testPeriod\": 2.5")
                                   << "testPeriod";
    QTest::newRow("164, the reset notice")
        << defaultsFileWith("\"testPeriod\": 2", "\"testPeriod\": 164") << "testPeriod";
    QTest::newRow("flags making A4") << defaultsFileWith("\"smsStart\": true", "\"smsStart\": true")
                                            .replace("\"smsOutput\": true", "\"smsOutput\": false")
                                            .replace("\"gsm2Sms\": false", "\"gsm2Sms\": true")
                                            .replace("\"smsBattery\": false", "\"smsBattery\": true")
                                     << "flags";
    QTest::newRow("phone with letters")
        << defaultsFileWith("\"gsm2\": \"359\"", "\"gsm2\": \"35x\"") << "gsm2";
    QTest::newRow("phone with blanks")
        << defaultsFileWith("\"gsm2\": \"359\"", "\"gsm2\": \" 359\"") << "gsm2";
    QTest::newRow("empty phone") << defaultsFileWith("\"gsm2\": \"359\"", "\"gsm2\": \"\"") << "gsm2";
    QTest::newRow("phone of 19") << defaultsFileWith("\"gsm2\": \"359\"", "\"gsm2\": \"1234567890123456789\"")
                                 << "gsm2";
    QTest::newRow("text beyond Latin-1")
        << defaultsFileWith("\"apnUser\": \"\"", "\"apnUser\": \"\\u20ac\"") << "apnUser";
    QTest::newRow("control character")
        << defaultsFileWith("\"apnUser\": \"\"", "\"apnUser\": \"a\\tb\"") << "apnUser";
    QTest::newRow("APN of 29") << defaultsFileWith("\"apn\": \"inet-gprs.mtel.bg\"",
                                                   "\"apn\": \"" + QByteArray(29, 'a') + "\"")
                               << "apn";
    QTest::newRow("ring mode") << defaultsFileWith("\"ringMode\": \"alarm\"", "\"ringMode\": \"both\"")
                               << "ringMode";
    QTest::newRow("output reverse") << defaultsFileWith("\"outputReverse\": false",
                                                        "\"outputReverse\": \"no\"")
                                    << "outputReverse";
}

// One clear error naming the key; nothing is read.
void ConfigurationFileTest::badFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    const auto read = readConfiguration(file);
    QVERIFY2(std::holds_alternative<ConfigurationError>(read), file.left(200).constData());
    const ConfigurationError error = std::get<ConfigurationError>(read);
    QCOMPARE(error.key, key);
    QVERIFY(!error.allowed.isEmpty());
    QVERIFY2(error.text().contains("\"" + key + "\""), qPrintable(error.text()));
}

// What the window shows must pass the same rules before it is saved.
void ConfigurationFileTest::valuesThatCannotBeSaved() {
    ParameterValues values = defaults();
    values.text(Field::Obj) = "8001";
    auto fault = checkConfiguration(values);
    QVERIFY(fault);
    QCOMPARE(fault->key, QString("object"));
    QCOMPARE(fault->text(), QString("\"object\": 8001; allowed: a whole number from 1 to 8000."));

    values = defaults();
    values.text(Field::Test) = "abc";
    fault = checkConfiguration(values);
    QVERIFY(fault);
    QCOMPARE(fault->key, QString("testPeriod"));
    QCOMPARE(fault->value, QString("\"abc\""));

    values = defaults();
    values.text(Field::ALsense) = "12.6"; // rounded as "Write par." rounds it
    QCOMPARE(checkConfiguration(values), std::nullopt);
    QVERIFY(writeConfiguration(values).contains("\"alarmSense\": 13,"));
}

QTEST_GUILESS_MAIN(ConfigurationFileTest)
#include "tst_configuration_file.moc"
