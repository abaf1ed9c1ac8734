/*
 * Reads and writes one module's configuration as a single JSON object of named keys, and checks
 * values by writing them and reading them back. readConfiguration stops at the first fault, in
 * this order: size, JSON syntax, not an object, a repeated key, format, version, an unknown or
 * missing key, then each field by its kind, then ring mode, output reverse and the flag object.
 * writeConfiguration builds the text line by line in a fixed key order, writing numbers where a
 * field's kind holds a number. Each fault becomes a ConfigurationError that names the key, the
 * value found and what is allowed.
 */
#include "model/ConfigurationFile.h"

#include "model/FieldCheck.h"
#include "model/FlagCatalogue.h"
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
// The three keys outside the parameter list take their names from the setting table.
const QString kRingModeKey = QString::fromLatin1(setting(Holder::RingMode).key);
const QString kOutputReverseKey = QString::fromLatin1(setting(Holder::OutputReverse).key);
const QString kFlagsKey = QString::fromLatin1(setting(Holder::Masks).key);

// What a module's block can hold is what a file holds: a read of any module can be
// saved and opened again as it was. The write's rules (ranges, phone numbers, signal
// bytes) are the write's: a file may hold a value a write refuses.
enum class Kind { Text, OneByte, Identity };

// A field with a place length in block 3 is an identity field; one whose check has a width is a
// single byte; any other field is free text.
Kind kindOf(Field field) {
    if (parameter(field).place.length > 0) return Kind::Identity; // characters beside others in block 3
    const FieldCheck* check = checkFor(field);
    return check && check->width != Width::None ? Kind::OneByte : Kind::Text;
}

// A counted text carries at most this many characters, one byte each.
constexpr int kLongestText = 255;

// How many characters a field has in block 3, and the largest number they spell.
int identityWidth(Field field) {
    return parameter(field).place.length;
}
// Ten to the power of the width, less one: a width of four gives 9999, and a width of zero gives
// 0.
qint64 identityMax(Field field) {
    qint64 max = 1;
    for (int i = 0; i < identityWidth(field); ++i)
        max *= 10;
    return max - 1;
}

// A number as block 3 holds it: as many digits as the field has characters.
QString identityDigits(Field field, qint64 number) {
    // Zero-padded to the width: the number 42 in a width of four gives "0042".
    return QStringLiteral("%1").arg(number, identityWidth(field), 10, QLatin1Char('0'));
}

bool allDigits(const QString& text) {
    // An empty text counts as not all digits.
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool latin1Only(const QString& text) {
    // Code points above 0xFF lie outside Latin-1 and cannot be held as one byte each.
    for (const char32_t code : text.toUcs4())
        if (code > 0xFF) return false;
    return true;
}

bool isSecret(Field field) {
    return parameter(field).secret;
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
        // Whole numbers whose size is below 1e15 print without a decimal point or exponent, so
        // 8001 shows as 8001; other numbers keep 17 significant digits.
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
    // Undefined, as returned for an absent key, shows as an empty text, which
    // ConfigurationError::text treats as no value found.
    return {};
}

// A secret's value as an error may name it: its kind, its length, where a character
// that cannot be held stands; never the characters themselves.
QString shownSecret(const QJsonValue& value) {
    if (!value.isString()) {
        switch (value.type()) {
        case QJsonValue::Double:
            return QStringLiteral("a number");
        case QJsonValue::Bool:
            return QStringLiteral("true or false");
        default:
            return shown(value);
        }
    }
    const QList<uint> characters = value.toString().toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i)
        if (characters.at(i) > 0xFF)
            return QStringLiteral("a text whose character at position %1 has no single byte").arg(i + 1);
    return QStringLiteral("a text of %1 characters").arg(characters.size());
}

QString countWord(int count) {
    static const char* const words[] = {"no",   "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    // Counts from zero to nine are spelt out, so a width of four reads "four characters"; larger
    // counts stay as digits.
    return count >= 0 && count < 10 ? QString::fromLatin1(words[count]) : QString::number(count);
}

// What the field may hold, as the error says it.
QString allowedText(Field field) {
    switch (kindOf(field)) {
    case Kind::OneByte:
        return QStringLiteral("a whole number from 0 to 255");
    case Kind::Identity:
        // Width one is worded separately: its text form is a single character that is not a digit.
        if (identityWidth(field) == 1)
            return QStringLiteral("a whole number from 0 to 9, or one character other than a digit");
        return QStringLiteral("a whole number from 0 to %1, or %2 characters not all digits")
            .arg(identityMax(field))
            .arg(countWord(identityWidth(field)));
    case Kind::Text:
        break;
    }
    return QStringLiteral("a text of up to %1 Latin-1 characters").arg(kLongestText);
}

std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 max) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // Refuses non-numbers, NaN, infinities, fractions, negatives and anything above max: for a
    // byte, 255.0 passes while 255.5 and 256 do not.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > double(max))
        return std::nullopt;
    return qint64(number);
}

// The text a field's box shows for a value from the file, or the fault.
std::optional<ConfigurationError> fieldFromJson(Field field, const QString& key, const QJsonValue& value,
                                                ParameterValues& out) {
    // The fault is built first, showing a secret only by its kind and length, and any branch that
    // refuses the value returns it.
    const ConfigurationError fault{key, isSecret(field) ? shownSecret(value) : shown(value),
                                   allowedText(field)};
    switch (kindOf(field)) {
    case Kind::Text: {
        if (!value.isString()) return fault;
        const QString text = value.toString();
        // size counts UTF-16 units, but a text that passes the Latin-1 check has one unit per
        // character, so the limit of 255 is also its byte count.
        if (text.size() > kLongestText || !latin1Only(text)) return fault;
        out.text(field) = text;
        return std::nullopt;
    }
    case Kind::OneByte: {
        const auto number = wholeNumber(value, 255);
        if (!number) return fault;
        out.text(field) = QString::number(*number);
        return std::nullopt;
    }
    case Kind::Identity: {
        // Digits as a number; characters that are not all digits, as the module holds them.
        if (value.isString()) {
            const QString text = value.toString();
            // The string must have exactly the field's width and must not be all digits, because
            // an all-digit text is written back as a number. With a width of four, "AB12" is
            // accepted and "0042" is refused.
            if (text.size() != identityWidth(field) || allDigits(text) || !latin1Only(text)) return fault;
            out.text(field) = text;
            return std::nullopt;
        }
        const auto number = wholeNumber(value, identityMax(field));
        if (!number) return fault;
        // A number is stored padded: 42 in a width of four becomes "0042", which the writer turns
        // back into 42.
        out.text(field) = identityDigits(field, *number);
        return std::nullopt;
    }
    }
    return fault;
}

// The key of each object member, at every level, more than once: JSON allows it, and the
// parser would keep the last one silently. `bytes` is known to be well-formed JSON.
std::optional<ConfigurationError> repeatedKey(const QByteArray& bytes) {
    // One entry per open object or array: whether it is an object, whether the next string there
    // would be a key, its dotted path, and the keys seen in it so far.
    struct Level {
        bool object;
        bool expectingKey;
        QString path;
        QStringList keys;
    };
    QList<Level> levels;
    QString lastKey;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '{' || c == '[') {
            const QString parent = levels.isEmpty() ? QString() : levels.last().path;
            // A nested object's path adds the key that opened it plus a dot; the elements of an
            // array share their parent's path.
            const QString path = levels.isEmpty() || !levels.last().object ? parent : parent + lastKey + '.';
            levels.append({c == '{', c == '{', path, {}});
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty()) levels.removeLast();
        } else if (c == ',') {
            // After a comma inside an object, the next string is a key again; strings in arrays
            // and strings used as member values are passed over.
            if (!levels.isEmpty() && levels.last().object) levels.last().expectingKey = true;
        } else if (c == '"') {
            const qsizetype start = i;
            for (++i; i < bytes.size() && bytes.at(i) != '"'; ++i)
                if (bytes.at(i) == '\\') ++i;
            if (levels.isEmpty() || !levels.last().object || !levels.last().expectingKey) continue;
            // The key as JSON reads it, escapes and all.
            const QByteArray token = '[' + bytes.mid(start, i - start + 1) + ']';
            const QString key = QJsonDocument::fromJson(token).array().at(0).toString();
            Level& level = levels.last();
            level.expectingKey = false;
            // The error names the repeated key by its dotted path and gives no found value.
            if (level.keys.contains(key))
                return ConfigurationError{level.path + key, QString(),
                                          QStringLiteral("given more than once; each key may be given once")};
            level.keys << key;
            lastKey = key;
        }
    }
    return std::nullopt;
}

std::optional<ConfigurationError> unknownKeys(const QJsonObject& object, const QStringList& known,
                                              const QString& prefix) {
    // An unknown key is reported before any missing one.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            return ConfigurationError{prefix + it.key(), shown(it.value()), QStringLiteral("no such key")};
    for (const QString& key : known)
        if (!object.contains(key))
            return ConfigurationError{prefix + key, QString(), QStringLiteral("the key must be present")};
    return std::nullopt;
}

QStringList topLevelKeys() {
    // The complete top-level key list, which is also what unknownKeys requires to be present.
    QStringList keys{kFormatKey, kVersionKey};
    for (Field field : fieldsInFileOrder())
        keys << configurationKey(field);
    keys << kRingModeKey << kOutputReverseKey << kFlagsKey;
    return keys;
}

QStringList flagKeys() {
    QStringList keys;
    for (const FlagRow& f : flagRows())
        keys << QString::fromLatin1(f.key);
    return keys;
}

std::optional<ConfigurationError> readFlags(const QJsonValue& value, ParameterValues& out) {
    if (!value.isObject())
        return ConfigurationError{kFlagsKey, shown(value),
                                  QStringLiteral("an object of 16 true/false flags")};
    const QJsonObject flags = value.toObject();
    if (auto fault = unknownKeys(flags, flagKeys(), kFlagsKey + QLatin1Char('.'))) return fault;
    // Both flag bytes are cleared before any flag is set from its key.
    out.flags9 = 0;
    out.flags8 = 0;
    for (const FlagRow& f : flagRows()) {
        const QJsonValue flag = flags.value(QString::fromLatin1(f.key));
        if (!flag.isBool())
            return ConfigurationError{kFlagsKey + QLatin1Char('.') + QString::fromLatin1(f.key), shown(flag),
                                      QStringLiteral("true or false")};
        setFlag(out, f.flag, flag.toBool());
    }
    return std::nullopt;
}
} // namespace

QString ConfigurationError::text() const {
    // With no found value, the sentence leaves out the value part: "key": allowed.
    if (value.isEmpty()) return QStringLiteral("\"%1\": %2.").arg(key, allowed);
    return QStringLiteral("\"%1\": %2; allowed: %3.").arg(key, value, allowed);
}

std::variant<ParameterValues, ConfigurationError> readConfiguration(const QByteArray& bytes) {
    // The size limit is checked before parsing, so an oversized file is never parsed.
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
    // Duplicates are searched for in the raw bytes only after the parser has accepted them, since
    // repeatedKey relies on well-formed JSON.
    if (auto fault = repeatedKey(bytes)) return *fault;
    const QJsonObject object = document.object();
    // Format and version are compared before the key lists, so a file of another kind is reported
    // as such rather than by its first unknown key.
    if (object.value(kFormatKey) != QJsonValue(QString::fromLatin1(kConfigurationFormat)))
        return ConfigurationError{kFormatKey, shown(object.value(kFormatKey)),
                                  quoted(QString::fromLatin1(kConfigurationFormat))};
    if (object.value(kVersionKey) != QJsonValue(kConfigurationVersion))
        return ConfigurationError{
            kVersionKey, shown(object.value(kVersionKey)),
            QStringLiteral("%1 (this tool reads no other version)").arg(kConfigurationVersion)};
    if (auto fault = unknownKeys(object, topLevelKeys(), QString())) return *fault;

    ParameterValues values;
    // Fields are read in file order and the first fault returns at once, so the caller never
    // receives partly filled values.
    for (Field field : fieldsInFileOrder()) {
        const QString key = configurationKey(field);
        if (auto fault = fieldFromJson(field, key, object.value(key), values)) return *fault;
    }
    const QJsonValue ring = object.value(kRingModeKey);
    // "alarm" is 1 and "restore" is 0; a number is accepted only from 2 to 255, so 0 and 1 must be
    // written as words, as the writer does.
    if (ring == QJsonValue(QStringLiteral("alarm")))
        values.ringMode = 1;
    else if (ring == QJsonValue(QStringLiteral("restore")))
        values.ringMode = 0;
    else if (const auto byte = wholeNumber(ring, 255); byte && *byte > 1)
        values.ringMode = quint8(*byte); // a byte the options cannot show, as the module holds it
    else
        return ConfigurationError{
            kRingModeKey, shown(ring),
            QStringLiteral("\"alarm\" or \"restore\" (or the byte a module holds, 2 to 255)")};
    const QJsonValue reverse = object.value(kOutputReverseKey);
    // A boolean sets outputReverse; a number from 2 to 255 goes to outputReverseByte instead. 0
    // and 1 must be given as false and true.
    if (reverse.isBool())
        values.outputReverse = reverse.toBool();
    else if (const auto byte = wholeNumber(reverse, 255); byte && *byte > 1)
        values.outputReverseByte = quint8(*byte); // a byte the tick cannot show, as the module holds it
    else
        return ConfigurationError{kOutputReverseKey, shown(reverse),
                                  QStringLiteral("true or false (or the byte a module holds, 2 to 255)")};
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
    // The text is built line by line, so keys come out in exactly this order with fixed
    // indentation, which a QJsonObject, with its sorted keys, would not keep.
    lines << QStringLiteral("  \"format\": %1").arg(quoted(QString::fromLatin1(kConfigurationFormat)));
    lines << QStringLiteral("  \"version\": %1").arg(kConfigurationVersion);
    for (Field field : fieldsInFileOrder()) {
        const QString& text = values.text(field);
        QString value = quoted(text);
        // A text that is no number stays a text: as block 3 holds it, or so that reading
        // it back says what is wrong.
        const auto number = convertedValue(text, checkFor(field) ? checkFor(field)->width : Width::None);
        if (kindOf(field) == Kind::OneByte && number) value = QString::number(*number);
        if (kindOf(field) == Kind::Identity) {
            // An all-digit identity text is written as its number with leading zeros dropped, so
            // "0042" becomes 42. A text of another length that converts is written as that number.
            // A full-width text that is not all digits stays quoted.
            if (allDigits(text))
                value = QString::number(text.toLongLong());
            else if (text.size() != identityWidth(field) && number)
                value = QString::number(*number);
        }
        lines << QStringLiteral("  \"%1\": %2").arg(configurationKey(field), value);
    }
    // A ring mode of 1 or 0 is written as a word, any other byte as a number, and a missing ring
    // mode as null, which reading refuses.
    const QString ring = values.ringMode == 1   ? QStringLiteral("\"alarm\"")
                         : values.ringMode == 0 ? QStringLiteral("\"restore\"")
                         : values.ringMode      ? QString::number(*values.ringMode)
                                                : QStringLiteral("null");
    lines << QStringLiteral("  \"%1\": %2").arg(kRingModeKey, ring);
    // A set outputReverseByte takes precedence over the boolean.
    const QString reverse = values.outputReverseByte ? QString::number(*values.outputReverseByte)
                            : values.outputReverse   ? QStringLiteral("true")
                                                     : QStringLiteral("false");
    lines << QStringLiteral("  \"%1\": %2").arg(kOutputReverseKey, reverse);
    QStringList flags;
    for (const FlagRow& f : flagRows())
        flags << QStringLiteral("    \"%1\": %2")
                     .arg(QString::fromLatin1(f.key),
                          flagSet(values, f.flag) ? QStringLiteral("true") : QStringLiteral("false"));
    // The flags become a nested object, one line per flag row in table order.
    lines << QStringLiteral("  \"%1\": {\n%2\n  }").arg(kFlagsKey, flags.join(QStringLiteral(",\n")));
    return (QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n")).toUtf8();
}

QString configurationKey(Field field) {
    return QString::fromLatin1(parameter(field).key);
}

} // namespace zuvori
