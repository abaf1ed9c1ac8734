#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace zuvori {

// One record of a CSV text and the line it starts on (1-based), for messages.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// Why a CSV text cannot be read: the line and what is wrong there.
struct CsvFault {
    int line = 0;
    QString what;
};

// Reads comma-separated values as RFC 4180 has them: fields in double quotes may hold
// commas, line breaks and doubled quotes; records end with CRLF or LF. The text is UTF-8,
// a leading byte-order mark is dropped. A line with nothing on it is no record. A quote
// inside an unquoted field, anything after a closing quote but a comma or the record's
// end, a quote left open and bytes that are not UTF-8 are faults: a sheet is read as
// written or not at all.
std::variant<QList<CsvRecord>, CsvFault> readCsv(const QByteArray& bytes);

// A field as a CSV record writes it: quoted when it holds a comma, a quote or a line
// break, quotes doubled.
QString csvField(const QString& text);

} // namespace zuvori
