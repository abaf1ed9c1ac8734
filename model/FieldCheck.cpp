/*
 * Decides whether a field's typed text passes its FieldCheck row, words the failure for the
 * operator, and builds the texts a write sends. asWritten applies each passing rewrite. The
 * character helpers screen texts for what the module cannot take.
 */
#include "model/FieldCheck.h"

#include "model/Numeric.h"

#include <QRegularExpression>

namespace zuvori {

namespace {
// Inclusive at both ends, plus one extra value when alsoAllowed is not negative: with 0..240 and
// 250, as the output period has, 240 and 250 pass and 245 fails.
bool passesRange(const FieldCheck& check, qint64 v) {
    return (v >= check.min && v <= check.max) || (check.alsoAllowed >= 0 && v == check.alsoAllowed);
}
} // namespace

CheckResult checkField(const FieldCheck& check, const QString& text) {
    CheckResult result;
    // Width::None marks the phone numbers among the checked fields; blanks around them pass but
    // are dropped in the rewrite, so " +359 " gives "+359".
    if (check.width == Width::None) {
        result.wellFormed = isPhoneNumber(text);
        result.passed = result.wellFormed;
        if (result.passed && text.trimmed() != text) result.rewrite = text.trimmed();
        return result;
    }
    result.wellFormed = isNumeric(text);
    if (!result.wellFormed) return result;
    // A value too wide for its conversion fails like one out of range.
    result.value = convertedValue(text, check.width);
    // wellFormed stays true here, so a number too wide for its width is well formed yet not
    // passed.
    if (!result.value) return result;
    result.passed = passesRange(check, *result.value);
    // "12.5" for the object number rounds to 12 (halves to even), passes 1..8000 and is rewritten
    // "0012".
    if (result.passed && check.rewriteFourDigits) result.rewrite = fourDigits(*result.value);
    return result;
}

QString checkFailure(const FieldCheck& check, const QString& text) {
    const QString name = QString::fromLatin1(parameter(check.field).name);
    const QString shown = text.trimmed();
    if (check.width == Width::None)
        return QStringLiteral("%1: \"%2\" is not a phone number (digits, with an optional leading \"+\")")
            .arg(name, shown);
    if (!isNumeric(text)) return QStringLiteral("%1: \"%2\" is not a number").arg(name, shown);
    QString range = QStringLiteral("%1 to %2").arg(check.min).arg(check.max);
    if (check.alsoAllowed >= 0) range += QStringLiteral(" (or %1)").arg(check.alsoAllowed);
    const auto value = convertedValue(text, check.width);
    // The rounded value is named, so "8000.6" reads "Obj: 8001 is outside 1 to 8000"; a number too
    // wide for its width is shown as typed.
    return QStringLiteral("%1: %2 is outside %3").arg(name, value ? QString::number(*value) : shown, range);
}

ParameterValues asWritten(const ParameterValues& values) {
    ParameterValues written = values;
    // Only checked fields can be rewritten; the APN texts have no check and go as they stand.
    for (const FieldCheck& check : fieldChecks()) {
        const CheckResult result = checkField(check, values.text(check.field));
        if (result.passed && result.rewrite) written.text(check.field) = *result.rewrite;
    }
    return written;
}

QString fourDigits(qint64 value) {
    // Pads to at least four digits: 7 gives "0007", and wider values are not cut.
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

bool isPhoneNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(\A[ \t]*\+?[0-9]+[ \t]*\z)"));
    return pattern.match(text).hasMatch();
}

bool isSignalByte(int value) {
    return value == 0xA4 || value == 0xC2;
}

std::optional<char32_t> unsendableCharacter(const QString& text) {
    // Goes by code point, so a character outside the first plane is one code above 0xFF. The C0
    // controls and the range 0x7F..0x9F count as control. Empty text gives nothing.
    for (const char32_t code : text.toUcs4()) {
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (code > 0xFF || control || isSignalByte(int(code))) return code;
    }
    return std::nullopt;
}

QString describeCharacter(char32_t character) {
    // Hex in capitals, at least four digits: 0x456 gives "U+0456".
    const QString code = QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    const QString shown = QString::fromUcs4(&character, 1);
    const bool printable =
        character > 0x20 && !(character >= 0x7F && character <= 0xA0) && shown.at(0).isPrint();
    if (printable) return QStringLiteral("the character \"%1\" (%2)").arg(shown, code);
    return QStringLiteral("the character %1").arg(code);
}

} // namespace zuvori
