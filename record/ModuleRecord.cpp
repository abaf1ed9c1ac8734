/*
 * Builds the customer's configuration record as HTML and prints it to PDF. moduleRecordHtml
 * assembles the title, a details table, a shaded source line, and two rows of side-by-side
 * columns. These hold the catalogue's parameter groups, the flag grid, reports and notes, with
 * signature lines at the foot. Sizes in the style sheet are points converted by px to CSS pixels.
 * moduleRecordPdf lays that HTML out on a QPdfWriter at kDotsPerInch with kMarginMm on every side
 * and paints it page by page.
 */
#include "record/ModuleRecord.h"

#include "model/FlagCatalogue.h"
#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"
#include "model/ShownValue.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace zuvori {

namespace {
// The writer's resolution, fine enough for lines of a quarter point.
constexpr int kDotsPerInch = 288;
constexpr qreal kMarginMm = 18;

// A length in points as the style sheet counts it: pixels of 1/96 inch, whatever the
// device.
QString px(qreal points) {
    // Rounded to whole pixels: 1.2 pt gives 1.6, so 2 px; 8 pt gives 10.67, so 11 px; 0.75 pt
    // gives 1 px.
    return QString::number(qRound(points * 96 / 72));
}

// The parameters of one group of the record, in their places there.
std::vector<Field> recordGroup(RecordGroup group) {
    // Pointers into the catalogue for every parameter in this group; each row's place comes from
    // its record.order.
    std::vector<const Parameter*> rows;
    for (const Parameter& p : parameters())
        if (p.record.group == group) rows.push_back(&p);
    std::sort(rows.begin(), rows.end(),
              [](const Parameter* a, const Parameter* b) { return a->record.order < b->record.order; });
    std::vector<Field> fields;
    for (const Parameter* p : rows)
        fields.push_back(p->field);
    return fields;
}

std::vector<const FlagRow*> flagsOfUse(FlagUse use) {
    std::vector<const FlagRow*> rows;
    for (const FlagRow& f : flagRows())
        if (f.use == use) rows.push_back(&f);
    return rows;
}

QString yesNo(bool yes) {
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

QString escaped(const QString& text) {
    // Escaping comes first, so the inserted "<br>" survives; the other order would print it as
    // "&lt;br&gt;".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString objectTitle(const QString& text) {
    const auto value = convertedValue(text, Width::Int32);
    // A text that converts to a number is padded to at least four digits, so "42" becomes "0042"
    // and "12345" stays as it is; any other text is only trimmed.
    return value ? QStringLiteral("%1").arg(*value, 4, 10, QLatin1Char('0')) : text.trimmed();
}

QString shown(const ParameterValues& values, Field field) {
    // Only the object number is padded; every other field is shown through shownValue.
    return field == Field::Obj ? objectTitle(values.text(field)) : shownValue(field, values.text(field));
}

// `nameWidth`: the name column's share of the table, in per cent.
QString row(const QString& name, const QString& value, int nameWidth) {
    // The multi-argument arg fills the markers in one pass, so a "%" in a name or value is not
    // substituted again. In "%1%" the second "%" is the literal per-cent sign of the width.
    return QStringLiteral("<tr><td class=\"name\" width=\"%1%\">%2</td><td class=\"value\">%3</td></tr>")
        .arg(QString::number(nameWidth), escaped(name), escaped(value));
}

QString heading(const QString& text) {
    return QStringLiteral("<p class=\"heading\">%1</p>").arg(escaped(text));
}

// A table across its column: name on the left, value on the right.
QString parameterTable(const ParameterValues& values, RecordGroup group, int nameWidth) {
    QString html = QStringLiteral("<table class=\"list\" width=\"100%\" cellspacing=\"0\">");
    for (Field field : recordGroup(group))
        html += row(QString::fromLatin1(parameter(field).recordName), shown(values, field), nameWidth);
    return html + QStringLiteral("</table>");
}

QString flagsTable(const ParameterValues& values) {
    QString html = QStringLiteral(
        "<table class=\"grid\" width=\"100%\" cellspacing=\"0\"><tr><th align=\"left\">Number</th>"
        "<th align=\"left\">SMS</th><th align=\"left\">Ring</th></tr>");
    // Each number's SMS flag, and its ring flag: the one with the same record name.
    for (const FlagRow* sms : flagsOfUse(FlagUse::NumberSms)) {
        // For each SMS flag the ring list is searched for the flag with the same record name; a
        // number without one gets an empty Ring cell.
        const auto ring = flagsOfUse(FlagUse::NumberRing);
        const auto same = std::find_if(ring.begin(), ring.end(), [sms](const FlagRow* r) {
            // qstrcmp compares the two C strings by content, not by pointer.
            return qstrcmp(r->recordName, sms->recordName) == 0;
        });
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(sms->recordName), yesNo(flagSet(values, sms->flag)),
                         same != ring.end() ? yesNo(flagSet(values, (*same)->flag)) : QString());
    }
    return html + QStringLiteral("</table>");
}

QString reportsTable(const ParameterValues& values) {
    QString html = QStringLiteral("<table class=\"list\" width=\"100%\" cellspacing=\"0\">");
    for (const FlagRow* f : flagsOfUse(FlagUse::Report))
        html += row(QString::fromLatin1(f->recordName), yesNo(flagSet(values, f->flag)), 75);
    // Any ring mode other than 1 or 0 is shown as "not chosen".
    const QString ring = values.ringMode == 1   ? QStringLiteral("in ALARM")
                         : values.ringMode == 0 ? QStringLiteral("in RESTORE")
                                                : QStringLiteral("not chosen");
    html += row(QString::fromLatin1(setting(Holder::RingMode).recordName), ring, 75);
    html +=
        row(QString::fromLatin1(setting(Holder::OutputReverse).recordName), yesNo(values.outputReverse), 75);
    return html + QStringLiteral("</table>");
}

// Two columns side by side across the page.
QString columns(const QString& left, const QString& right) {
    // The widths 48 + 4 + 48 fill the page; the middle cell is the gap between columns.
    return QStringLiteral(
               "<table width=\"100%\" class=\"columns\" cellspacing=\"0\"><tr><td width=\"48%\">%1</td>"
               "<td width=\"4%\"></td><td width=\"48%\">%2</td></tr></table>")
        .arg(left, right);
}

QString styleSheet() {
    // The markers are filled in order: heading top 8 pt (11 px), heading bottom 2 pt (3 px), cell
    // padding 1.2 pt (2 px) and name padding 6 pt (8 px).
    return QStringLiteral(
               "p { margin: 0; }"
               ".title { font-size: 18pt; font-weight: bold; }"
               ".subtitle { font-size: 10pt; color: #404040; }"
               "td.source { font-size: 11pt; font-weight: bold; }"
               ".heading { font-size: 11pt; font-weight: bold; margin-top: %1px; margin-bottom: %2px; }"
               "td, th { font-size: 10pt; padding-top: %3px; padding-bottom: %3px; padding-left: 0; }"
               "td.name { color: #303030; padding-right: %4px; }"
               "td.value { font-weight: bold; }"
               ".small { font-size: 9pt; color: #404040; }")
        .arg(px(8), px(2), px(1.2), px(6));
}
} // namespace

QString moduleRecordHtml(const RecordContent& content) {
    const ParameterValues& values = content.values;
    const RecordDetails& details = content.details;
    QStringList html;
    // The same objectTitle also gives the PDF's document title, so the two agree.
    html << QStringLiteral("<p class=\"title\">Object %1</p>")
                .arg(escaped(objectTitle(values.text(Field::Obj))));
    html << QStringLiteral("<p class=\"subtitle\">Configuration record of an R5K9 GSM communicator</p>");
    html << QStringLiteral("<p>&nbsp;</p>");
    html << QStringLiteral("<table class=\"list\" width=\"100%\" cellspacing=\"0\">") +
                row(QStringLiteral("Site or customer"), details.site, 22) +
                row(QStringLiteral("Installer"), details.installer, 22) +
                row(QStringLiteral("Record made"),
                    content.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" with ") +
                        content.tool,
                    22) +
                QStringLiteral("</table>");
    // Where the values come from, where the eye falls first after the title.
    html << QStringLiteral("<p>&nbsp;</p><table width=\"100%\" cellspacing=\"0\"><tr><td class=\"source\" "
                           "style=\"background-color: #e4e4e4; padding: %1px;\">%2</td></tr></table>")
                .arg(px(5), escaped(content.source));
    html << QStringLiteral("<p>&nbsp;</p>");

    html << columns(heading(QStringLiteral("Identity and telephone numbers")) +
                        parameterTable(values, RecordGroup::Identity, 58) + heading(QStringLiteral("GPRS")) +
                        parameterTable(values, RecordGroup::Gprs, 45),
                    heading(QStringLiteral("Periods and times")) +
                        parameterTable(values, RecordGroup::Times, 62) +
                        heading(QStringLiteral("SMS and ring by number")) + flagsTable(values));
    html << columns(heading(QStringLiteral("Reports and modes")) + reportsTable(values),
                    heading(QStringLiteral("Notes")) + QStringLiteral("<p>%1</p>")
                                                           .arg(details.notes.trimmed().isEmpty()
                                                                    ? QStringLiteral("&nbsp;")
                                                                    : escaped(details.notes.trimmed())));

    // The line to sign on, under the whole record.
    const QString line =
        QStringLiteral("<td width=\"30%\" style=\"border-bottom: %1px solid black;\">&nbsp;</td>")
            .arg(px(0.75));
    const QString gap = QStringLiteral("<td width=\"5%\"></td>");
    html << QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>");
    // Three 30 per cent signature cells with two 5 per cent gaps fill the width; the second row
    // puts each label under its line.
    html << QStringLiteral("<table width=\"100%\"><tr>") + line + gap + line + gap + line +
                QStringLiteral("</tr><tr><td class=\"small\">Installer's signature</td><td></td>"
                               "<td class=\"small\">Date</td><td></td>"
                               "<td class=\"small\">Customer's signature</td></tr></table>");
    return html.join(QLatin1Char('\n'));
}

QPageSize recordPageSize(const QLocale& locale) {
    // Only ImperialUSSystem picks Letter; every other system, the British imperial one included,
    // gets A4.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

QFont recordFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Without ligatures: a reader's search finds "fi" and "ff" as typed.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(10);
    return font;
}

QByteArray moduleRecordPdf(const RecordContent& content, const QPageSize& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Everything the writer produces lands in `bytes` through this buffer.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDotsPerInch);
    writer.setPageSize(page);
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Object %1").arg(objectTitle(content.values.text(Field::Obj))));
    writer.setCreator(content.tool);

    // Laid out on the writer itself, so a point of the fonts is a point of the paper.
    QTextDocument document;
    // Text is measured on the PDF device, so the font sizes match the paper instead of a screen.
    document.documentLayout()->setPaintDevice(&writer);
    // With the document margin at zero, the page layout's margins are the only margins.
    document.setDocumentMargin(0);
    document.setDefaultFont(recordFont());
    document.setDefaultStyleSheet(styleSheet());
    document.setHtml(moduleRecordHtml(content));
    // The printable area in dots at kDotsPerInch; the document breaks pages to this size.
    const QRect area = writer.pageLayout().paintRectPixels(kDotsPerInch);
    document.setPageSize(area.size());

    QPainter painter(&writer);
    for (int index = 0; index < document.pageCount(); ++index) {
        // Every page but the first needs a new PDF page before it is drawn.
        if (index > 0) writer.newPage();
        painter.save();
        // The painter moves up by the pages already drawn, and the clip rectangle selects this
        // page's slice. For page 1 with page height h, document rows h to 2h land at the top of
        // the sheet.
        painter.translate(0, -index * area.height());
        document.drawContents(&painter, QRectF(0, index * area.height(), area.width(), area.height()));
        painter.restore();
    }
    // Ending the painter finishes the PDF, so `bytes` holds the whole document when it is
    // returned.
    painter.end();
    return bytes;
}

} // namespace zuvori
