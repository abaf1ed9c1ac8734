/*
 * Parses CSV bytes into records, each holding its fields and the line it starts on, and quotes a
 * text for writing as one CSV field. readCsv strips a UTF-8 byte order mark and decodes the rest
 * as UTF-8. It then walks the text one character at a time, tracking whether it is inside quotes,
 * just after a closing quote, or has begun a field. The first fault ends the read and reports its
 * line.
 */
#include "model/CsvRecords.h"

#include <QStringDecoder>

namespace zuvori {

std::variant<QList<CsvRecord>, CsvFault> readCsv(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) {
        // The line of the first byte that is no UTF-8, which the decoder replaced.
        const qsizetype at = text.indexOf(QChar::ReplacementCharacter);
        // The line number is the count of newlines before the replacement character, plus one: a
        // bad byte on the third line has two newlines before it.
        const int line = int(QStringView(text).left(at < 0 ? text.size() : at).count(QLatin1Char('\n'))) + 1;
        return CsvFault{line, QStringLiteral("the text is not UTF-8")};
    }

    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has closed: only a comma or the end may follow
    bool fieldBegun = false; // the record has something on its line
    int line = 1;
    int recordLine = 1;
    const auto endField = [&] {
        record.fields << field;
        field.clear();
        afterQuote = false;
    };
    const auto endRecord = [&] {
        // A line with nothing on it makes no record, so blank lines are skipped, while a line
        // holding only a comma gives two empty fields.
        if (fieldBegun || !record.fields.isEmpty()) {
            endField();
            record.line = recordLine;
            records << record;
        }
        record = CsvRecord();
        field.clear();
        fieldBegun = false;
        afterQuote = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted field stand for one quote character.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                // A newline inside quotes belongs to the field. The line count still advances so
                // that later faults name the right line, while recordLine stays at the record's
                // first line.
                if (c == QLatin1Char('\n')) ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
            fieldBegun = true;
        } else if (c == QLatin1Char('\n') ||
                   (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))) {
            if (c == QLatin1Char('\r')) ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else if (afterQuote) {
            return CsvFault{line, QStringLiteral("a quoted field is followed by %1 instead of a comma or the "
                                                 "end of the line")
                                      .arg(c == QLatin1Char('\r') ? QStringLiteral("a lone carriage return")
                                                                  : QStringLiteral("\"%1\"").arg(c))};
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty())
                return CsvFault{line, QStringLiteral("a double quote inside a field that does not begin "
                                                     "with one; quote the whole field and double the quote")};
            quoted = true;
            fieldBegun = true;
        } else {
            field += c;
            fieldBegun = true;
        }
    }
    // An unclosed quote is reported at the line where its record begins.
    if (quoted) return CsvFault{recordLine, QStringLiteral("a quoted field is not closed")};
    endRecord();
    return records;
}

QString csvField(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes) return text;
    QString escaped = text;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace zuvori
