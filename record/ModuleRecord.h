#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QString>

namespace zuvori {

// What the installer adds to the record by hand.
struct RecordDetails {
    QString site; // site or customer name
    QString installer;
    QString notes;
};

// Everything one record shows.
struct RecordContent {
    ParameterValues values;
    RecordDetails details;
    QString source; // where the values come from, as one sentence
    QDateTime made; // when the record was made
    QString tool;   // the program and its version
};

// The one-page record an installer leaves in the customer's file: the object number as
// its title, the site, the installer and where the values come from, every parameter by
// its readable name with its unit, the SMS/ring flags as tables, notes and a line to
// sign on. A secret shows only as whether it is set.
QString moduleRecordHtml(const RecordContent& content);

// The paper of the place: Letter where the locale measures in US units, A4 elsewhere.
QPageSize recordPageSize(const QLocale& locale);

// The font of the record's text.
QFont recordFont();

// The record as a PDF document, laid out in points on `page`.
QByteArray moduleRecordPdf(const RecordContent& content, const QPageSize& page);

} // namespace zuvori
