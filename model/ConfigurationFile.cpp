#include "model/ConfigurationFile.h"

#include "model/FieldCheck.h"
#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <cmath>

namespace zuvori {

namespace {
const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");
const QString kRingModeKey = QStringLiteral("ringMode");
const QString kOutputReverseKey = QStringLiteral("outputReverse");
const QString kFlagsKey = QStringLiteral("flags");

// The text parameters under their file names, in the order the file lists them.
struct FieldKey {
    const char* key;
    Field field;
};
constexpr FieldKey kFieldKeys[] = {
    {"gsm1", Field::GSMnum},          {"gsm2", Field::GSMnum_text},
    {"gsm3", Field::GSMnum_3},        {"gsm4", Field::GSMnum_4},
    {"station", Field::Sys},          {"radioFormat", Field::RF},
    {"object", Field::Obj},           {"testPeriod", Field::Test},
    {"outputPeriod", Field::Rele},    {"openSense", Field::OPsense},
    {"closeSense", Field::CLsense},   {"alarmSense", Field::ALsense},
    {"restoreSense", Field::RSsense}, {"acTroubleSense", Field::ACTRsense},
    {"acOkSense", Field::ACsense},    {"ringTime", Field::RingTime},
    {"serverCount", Field::SRV},      {"apn", Field::APN},
    {"apnUser", Field::APNun},        {"apnPassword", Field::APNps},
};

// The SMS/ring flags by meaning: the byte they travel in (9 or 8) and their bit.
struct FlagKey {
    const char* key;
    int byte;
    int bit;
};
constexpr FlagKey kFlagKeys[] = {
    {"gsm1Sms", 9, 4},   {"gsm1Ring", 8, 7},     {"gsm2Sms", 9, 5},   {"gsm2Ring", 9, 0},
    {"gsm3Sms", 8, 5},   {"gsm3Ring", 8, 3},     {"gsm4Sms", 8, 6},   {"gsm4Ring", 8, 4},
    {"smsAlarm", 9, 1},  {"smsOpenClose", 8, 0}, {"smsAc", 9, 3},     {"smsBattery", 9, 2},
    {"smsOutput", 9, 6}, {"smsStart", 9, 7},     {"ringVoice", 8, 2}, {"gprs", 8, 1},
};

enum class Kind { Phone, Number, Text };

Kind kindOf(Field field) {
    const FieldCheck* check = checkFor(field);
    if (!check) return Kind::Text;
    return check->width == Width::None ? Kind::Phone : Kind::Number;
}

bool travelsAsOneByte(Field field) {
    return field != Field::Obj && field != Field::Sys && field != Field::RF && kindOf(field) == Kind::Number;
}

QString quoted(const QString& text) {
    // One JSON string, escaped as the file writes it.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString shown(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return quoted(value.toString());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QString rangeText(const FieldCheck& check) {
    QString text = QStringLiteral("a whole number from %1 to %2").arg(check.min).arg(check.max);
    if (check.alsoAllowed >= 0) text += QStringLiteral(", or %1").arg(check.alsoAllowed);
    return text;
}

// What the field may hold, as the error says it.
QString allowedText(Field field) {
    const Parameter& p = parameter(field);
    switch (kindOf(field)) {
    case Kind::Phone:
        return QStringLiteral("a text of 1 to %1 characters: digits, with an optional leading \"+\"")
            .arg(p.maxLength);
    case Kind::Number: {
        QString text = rangeText(*checkFor(field));
        if (travelsAsOneByte(field)) text += QStringLiteral(", but not 164 (the module's reset notice)");
        return text;
    }
    case Kind::Text:
        break;
    }
    return QStringLiteral(
               "a text of up to %1 Latin-1 characters, no control characters, neither \u00A4 nor \u00C2")
        .arg(p.maxLength);
}

// The text a field's box shows for a value from the file, or the fault.
std::optional<ConfigurationError> fieldFromJson(Field field, const QString& key, const QJsonValue& value,
                                                ParameterValues& out) {
    const ConfigurationError fault{key, shown(value), allowedText(field)};
    const Parameter& p = parameter(field);
    switch (kindOf(field)) {
    case Kind::Phone:
    case Kind::Text: {
        if (!value.isString()) return fault;
        const QString text = value.toString();
        if (text.size() > p.maxLength) return fault;
        if (kindOf(field) == Kind::Phone && (!isPhoneNumber(text) || text.trimmed() != text)) return fault;
        if (kindOf(field) == Kind::Text && unsendableCharacter(text)) return fault;
        out.text(field) = text;
        return std::nullopt;
    }
    case Kind::Number: {
        if (!value.isDouble()) return fault;
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 1e9) return fault;
        const qint64 whole = qint64(number);
        const FieldCheck& check = *checkFor(field);
        const bool inRange = (whole >= check.min && whole <= check.max) || whole == check.alsoAllowed;
        if (!inRange || (travelsAsOneByte(field) && whole == 0xA4)) return fault;
        out.text(field) = check.rewriteFourDigits ? fourDigits(whole) : QString::number(whole);
        return std::nullopt;
    }
    }
    return fault;
}

std::optional<ConfigurationError> unknownKeys(const QJsonObject& object, const QStringList& known,
                                              const QString& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            return ConfigurationError{prefix + it.key(), shown(it.value()), QStringLiteral("no such key")};
    for (const QString& key : known)
        if (!object.contains(key))
            return ConfigurationError{prefix + key, QString(), QStringLiteral("the key must be present")};
    return std::nullopt;
}

QStringList topLevelKeys() {
    QStringList keys{kFormatKey, kVersionKey};
    for (const FieldKey& k : kFieldKeys)
        keys << QString::fromLatin1(k.key);
    keys << kRingModeKey << kOutputReverseKey << kFlagsKey;
    return keys;
}

QStringList flagKeys() {
    QStringList keys;
    for (const FlagKey& k : kFlagKeys)
        keys << QString::fromLatin1(k.key);
    return keys;
}

quint8& flagByte(ParameterValues& values, int byte) {
    return byte == 9 ? values.flags9 : values.flags8;
}

std::optional<ConfigurationError> readFlags(const QJsonValue& value, ParameterValues& out) {
    if (!value.isObject())
        return ConfigurationError{kFlagsKey, shown(value),
                                  QStringLiteral("an object of 16 true/false flags")};
    const QJsonObject flags = value.toObject();
    if (auto fault = unknownKeys(flags, flagKeys(), kFlagsKey + QLatin1Char('.'))) return fault;
    out.flags9 = 0;
    out.flags8 = 0;
    for (const FlagKey& k : kFlagKeys) {
        const QJsonValue flag = flags.value(QString::fromLatin1(k.key));
        if (!flag.isBool())
            return ConfigurationError{kFlagsKey + QLatin1Char('.') + QString::fromLatin1(k.key), shown(flag),
                                      QStringLiteral("true or false")};
        if (flag.toBool()) flagByte(out, k.byte) |= quint8(1 << k.bit);
    }
    for (int byte : {9, 8})
        if (flagByte(out, byte) == 0xA4)
            return ConfigurationError{
                kFlagsKey, QStringLiteral("the flags giving the byte A4"),
                QStringLiteral("any flags but those that make the byte A4, the module's "
                               "reset notice")};
    return std::nullopt;
}
} // namespace

QString ConfigurationError::text() const {
    if (value.isEmpty()) return QStringLiteral("\"%1\": %2.").arg(key, allowed);
    return QStringLiteral("\"%1\": %2; allowed: %3.").arg(key, value, allowed);
}

std::variant<ParameterValues, ConfigurationError> readConfiguration(const QByteArray& bytes) {
    if (bytes.size() > kConfigurationFileLimit)
        return ConfigurationError{QStringLiteral("(file)"), QStringLiteral("%1 bytes").arg(bytes.size()),
                                  QStringLiteral("at most %1 bytes").arg(kConfigurationFileLimit)};
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return ConfigurationError{
            QStringLiteral("(file)"),
            QStringLiteral("%1 at byte %2").arg(parsed.errorString()).arg(parsed.offset),
            QStringLiteral("JSON text")};
    if (!document.isObject())
        return ConfigurationError{QStringLiteral("(file)"), QStringLiteral("not an object"),
                                  QStringLiteral("one JSON object")};
    const QJsonObject object = document.object();
    if (object.value(kFormatKey) != QJsonValue(QString::fromLatin1(kConfigurationFormat)))
        return ConfigurationError{kFormatKey, shown(object.value(kFormatKey)),
                                  quoted(QString::fromLatin1(kConfigurationFormat))};
    if (object.value(kVersionKey) != QJsonValue(kConfigurationVersion))
        return ConfigurationError{
            kVersionKey, shown(object.value(kVersionKey)),
            QStringLiteral("%1 (this tool reads no other version)").arg(kConfigurationVersion)};
    if (auto fault = unknownKeys(object, topLevelKeys(), QString())) return *fault;

    ParameterValues values;
    for (const FieldKey& k : kFieldKeys) {
        const QString key = QString::fromLatin1(k.key);
        if (auto fault = fieldFromJson(k.field, key, object.value(key), values)) return *fault;
    }
    const QJsonValue ring = object.value(kRingModeKey);
    if (ring == QJsonValue(QStringLiteral("alarm")))
        values.ringMode = 1;
    else if (ring == QJsonValue(QStringLiteral("restore")))
        values.ringMode = 0;
    else
        return ConfigurationError{kRingModeKey, shown(ring), QStringLiteral("\"alarm\" or \"restore\"")};
    const QJsonValue reverse = object.value(kOutputReverseKey);
    if (!reverse.isBool())
        return ConfigurationError{kOutputReverseKey, shown(reverse), QStringLiteral("true or false")};
    values.outputReverse = reverse.toBool();
    if (auto fault = readFlags(object.value(kFlagsKey), values)) return *fault;
    return values;
}

std::optional<ConfigurationError> checkConfiguration(const ParameterValues& values) {
    // The values as the file would hold them, read back: one set of rules for both ways.
    const auto read = readConfiguration(writeConfiguration(values));
    if (const auto* fault = std::get_if<ConfigurationError>(&read)) return *fault;
    return std::nullopt;
}

QByteArray writeConfiguration(const ParameterValues& values) {
    QStringList lines;
    lines << QStringLiteral("  \"format\": %1").arg(quoted(QString::fromLatin1(kConfigurationFormat)));
    lines << QStringLiteral("  \"version\": %1").arg(kConfigurationVersion);
    for (const FieldKey& k : kFieldKeys) {
        const QString& text = values.text(k.field);
        QString value = quoted(text);
        if (kindOf(k.field) == Kind::Number) {
            const auto number = convertedValue(text, checkFor(k.field)->width);
            // A text that is no number stays a text, so that reading it back says what is wrong.
            if (number) value = QString::number(*number);
        }
        lines << QStringLiteral("  \"%1\": %2").arg(QString::fromLatin1(k.key), value);
    }
    const QString ring = values.ringMode == 1   ? QStringLiteral("\"alarm\"")
                         : values.ringMode == 0 ? QStringLiteral("\"restore\"")
                                                : QStringLiteral("null");
    lines << QStringLiteral("  \"ringMode\": %1").arg(ring);
    lines << QStringLiteral("  \"outputReverse\": %1")
                 .arg(values.outputReverse ? QStringLiteral("true") : QStringLiteral("false"));
    QStringList flags;
    for (const FlagKey& k : kFlagKeys) {
        const quint8 byte = k.byte == 9 ? values.flags9 : values.flags8;
        flags << QStringLiteral("    \"%1\": %2")
                     .arg(QString::fromLatin1(k.key),
                          (byte & (1 << k.bit)) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    lines << QStringLiteral("  \"flags\": {\n%1\n  }").arg(flags.join(QStringLiteral(",\n")));
    return (QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n")).toUtf8();
}

QString configurationKey(Field field) {
    for (const FieldKey& k : kFieldKeys)
        if (k.field == field) return QString::fromLatin1(k.key);
    return QString();
}

} // namespace zuvori
