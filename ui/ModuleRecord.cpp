/*
 * Builds an installer's configuration record as HTML from a RecordContent and renders it to PDF
 * bytes. moduleRecordHtml stacks a title, a details table, the source band, two pairs of
 * side-by-side columns of parameter and flag tables, and signature lines, joined into one string.
 * moduleRecordPdf lays that HTML out in a QTextDocument styled by styleSheet() and recordFont(),
 * on a QPdfWriter over an in-memory buffer, then paints it page by page. Style-sheet lengths are
 * given in points and converted by px().
 */
#include "ui/ModuleRecord.h"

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

namespace zuvori {

namespace {
// The writer's resolution, fine enough for lines of a quarter point.
constexpr int kDotsPerInch = 288;
// Each of the four page margins, in millimetres; the document's own margin is set to zero, so
// these are the only margins.
constexpr qreal kMarginMm = 18;

// A length in points as the style sheet counts it: pixels of 1/96 inch, whatever the
// device.
QString px(qreal points) {
    // Example: 8 points gives 8 * 96 / 72 = 10.67, rounded to 11; 0.75 points gives exactly 1.
    return QString::number(qRound(points * 96 / 72));
}

struct ReadableName {
    Field field;
    const char* name;
};
constexpr ReadableName kIdentity[] = {
    {Field::Obj, "Object number"},
    {Field::Sys, "Central station"},
    {Field::RF, "Radio format"},
    {Field::GSMnum, "GSM 1 telephone number"},
    {Field::GSMnum_text, "GSM 2 telephone number"},
    {Field::GSMnum_3, "GSM 3 telephone number"},
    {Field::GSMnum_4, "GSM 4 telephone number"},
};
constexpr ReadableName kTimes[] = {
    {Field::Test, "Test period"},
    {Field::Rele, "Output period"},
    {Field::ALsense, "Alarm sense time"},
    {Field::RSsense, "Restore sense time"},
    {Field::OPsense, "Open sense time"},
    {Field::CLsense, "Close sense time"},
    {Field::ACTRsense, "AC trouble sense time"},
    {Field::ACsense, "AC OK sense time"},
    {Field::RingTime, "Ring time"},
};
constexpr ReadableName kGprs[] = {
    {Field::APN, "Access point (APN)"},
    {Field::APNun, "User"},
    {Field::APNps, "Password"},
    {Field::SRV, "Number of servers"},
};

// Locates one yes/no flag: `byte` picks flags9 when it is 9 and flags8 otherwise, and `bit` is the
// bit within that value.
struct FlagName {
    const char* name;
    int byte;
    int bit;
};
// GSM k: its SMS flag and its ring flag.
constexpr FlagName kSmsFlags[4] = {{"GSM 1", 9, 4}, {"GSM 2", 9, 5}, {"GSM 3", 8, 5}, {"GSM 4", 8, 6}};
// Entries line up by index with kSmsFlags, so flagsTable puts each number's SMS and ring flags on
// one row and takes the name from kSmsFlags.
constexpr FlagName kRingFlags[4] = {{"GSM 1", 8, 7}, {"GSM 2", 9, 0}, {"GSM 3", 8, 3}, {"GSM 4", 8, 4}};
constexpr FlagName kReports[] = {{"SMS on alarm (SMS-AL)", 9, 1},      {"SMS on open/close (SMS-OC)", 8, 0},
                                 {"SMS on AC (SMS-AC)", 9, 3},         {"SMS on battery (SMS-BAT)", 9, 2},
                                 {"SMS on output (SMS-OUTPUT)", 9, 6}, {"SMS on start (SMS-START)", 9, 7},
                                 {"Ring by voice/CSD", 8, 2},          {"GPRS/SMS mode", 8, 1}};

// Check9 bit k is element k of the first byte, Check8 of the second.
bool flag(const ParameterValues& values, int byte, int bit) {
    // Example: byte 9, bit 4 tests flags9 & 16; any byte other than 9 reads flags8.
    return (byte == 9 ? values.flags9 : values.flags8) & (1 << bit);
}

QString yesNo(bool yes) {
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

QString escaped(const QString& text) {
    // Escapes first and then turns newlines into line breaks, so typed text can add no markup but
    // keeps its line breaks.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString objectTitle(const QString& text) {
    const auto value = convertedValue(text, Width::Int32);
    // A number is zero-padded to at least four digits, so 42 shows as 0042 and 12345 stays as it
    // is; text that convertedValue does not accept is shown trimmed.
    return value ? QStringLiteral("%1").arg(*value, 4, 10, QLatin1Char('0')) : text.trimmed();
}

QString shown(const ParameterValues& values, Field field) {
    // The object number goes through objectTitle so it matches the title; every other field is
    // shown as shownValue formats it.
    return field == Field::Obj ? objectTitle(values.text(field)) : shownValue(field, values.text(field));
}

// `nameWidth`: the name column's share of the table, in per cent.
QString row(const QString& name, const QString& value, int nameWidth) {
    return QStringLiteral("<tr><td class=\"name\" width=\"%1%\">%2</td><td class=\"value\">%3</td></tr>")
        .arg(QString::number(nameWidth), escaped(name), escaped(value));
}

QString heading(const QString& text) {
    return QStringLiteral("<p class=\"heading\">%1</p>").arg(escaped(text));
}

// A table across its column: name on the left, value on the right.
template <std::size_t N>
QString parameterTable(const ParameterValues& values, const ReadableName (&names)[N], int nameWidth) {
    QString html = QStringLiteral("<table class=\"list\" width=\"100%\" cellspacing=\"0\">");
    for (const ReadableName& n : names)
        html += row(QString::fromLatin1(n.name), shown(values, n.field), nameWidth);
    return html + QStringLiteral("</table>");
}

QString flagsTable(const ParameterValues& values) {
    QString html = QStringLiteral(
        "<table class=\"grid\" width=\"100%\" cellspacing=\"0\"><tr><th align=\"left\">Number</th>"
        "<th align=\"left\">SMS</th><th align=\"left\">Ring</th></tr>");
    // Four rows, one per GSM number; index k reads both kSmsFlags[k] and kRingFlags[k].
    for (int k = 0; k < 4; ++k)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(kSmsFlags[k].name),
                         yesNo(flag(values, kSmsFlags[k].byte, kSmsFlags[k].bit)),
                         yesNo(flag(values, kRingFlags[k].byte, kRingFlags[k].bit)));
    return html + QStringLiteral("</table>");
}

QString reportsTable(const ParameterValues& values) {
    QString html = QStringLiteral("<table class=\"list\" width=\"100%\" cellspacing=\"0\">");
    // The report flags share a fixed 75 per cent name column with the two rows added after them.
    for (const FlagName& f : kReports)
        html += row(QString::fromLatin1(f.name), yesNo(flag(values, f.byte, f.bit)), 75);
    // ringMode 1 prints as alarm and 0 as restore; any other value prints as not chosen.
    const QString ring = values.ringMode == 1   ? QStringLiteral("in ALARM")
                         : values.ringMode == 0 ? QStringLiteral("in RESTORE")
                                                : QStringLiteral("not chosen");
    html += row(QStringLiteral("Ring"), ring, 75);
    html += row(QStringLiteral("SMS-OUTPUT REVERSE"), yesNo(values.outputReverse), 75);
    return html + QStringLiteral("</table>");
}

// Two columns side by side across the page.
QString columns(const QString& left, const QString& right) {
    // 48 + 4 + 48 per cent: two equal columns with a narrow gap, each holding whatever HTML it is
    // given.
    return QStringLiteral(
               "<table width=\"100%\" class=\"columns\" cellspacing=\"0\"><tr><td width=\"48%\">%1</td>"
               "<td width=\"4%\"></td><td width=\"48%\">%2</td></tr></table>")
        .arg(left, right);
}

QString styleSheet() {
    // The arguments are point lengths converted to style-sheet pixels: heading margins of 8 and 2
    // points, cell padding of 1.2 points, and 6 points between a name and its value.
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

// Each part goes into a list and is joined with newlines at the end; the empty paragraphs act as
// spacers between blocks.
QString moduleRecordHtml(const RecordContent& content) {
    const ParameterValues& values = content.values;
    const RecordDetails& details = content.details;
    QStringList html;
    html << QStringLiteral("<p class=\"title\">Object %1</p>")
                .arg(escaped(objectTitle(values.text(Field::Obj))));
    html << QStringLiteral("<p class=\"subtitle\">Configuration record of an R5K9 GSM communicator</p>");
    html << QStringLiteral("<p>&nbsp;</p>");
    // A 22 per cent name column for the short detail labels; the record time is printed to the
    // minute, followed by the tool.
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

    // Left column: identity and GPRS; right column: periods and the per-number flags. Each table
    // has its own name width (58, 45 and 62 per cent).
    html << columns(heading(QStringLiteral("Identity and telephone numbers")) +
                        parameterTable(values, kIdentity, 58) + heading(QStringLiteral("GPRS")) +
                        parameterTable(values, kGprs, 45),
                    heading(QStringLiteral("Periods and times")) + parameterTable(values, kTimes, 62) +
                        heading(QStringLiteral("SMS and ring by number")) + flagsTable(values));
    // Notes that are empty or only whitespace print as a non-breaking space, so the Notes heading
    // still has a paragraph under it.
    html << columns(heading(QStringLiteral("Reports and modes")) + reportsTable(values),
                    heading(QStringLiteral("Notes")) + QStringLiteral("<p>%1</p>")
                                                           .arg(details.notes.trimmed().isEmpty()
                                                                    ? QStringLiteral("&nbsp;")
                                                                    : escaped(details.notes.trimmed())));

    // The line to sign on, under the whole record.
    const QString line =
        QStringLiteral("<td width=\"30%\" style=\"border-bottom: %1px solid black;\">&nbsp;</td>")
            .arg(px(0.75));
    // Three 30 per cent lines and two 5 per cent gaps fill the width exactly; the row beneath
    // labels each line in the matching cell.
    const QString gap = QStringLiteral("<td width=\"5%\"></td>");
    html << QStringLiteral("<p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>");
    html << QStringLiteral("<table width=\"100%\"><tr>") + line + gap + line + gap + line +
                QStringLiteral("</tr><tr><td class=\"small\">Installer's signature</td><td></td>"
                               "<td class=\"small\">Date</td><td></td>"
                               "<td class=\"small\">Customer's signature</td></tr></table>");
    return html.join(QLatin1Char('\n'));
}

QPageSize recordPageSize(const QLocale& locale) {
    // Letter where the locale measures in US customary units, A4 everywhere else.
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
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The same kDotsPerInch is passed to paintRectPixels below, so the document's page size and
    // the painter's coordinates use one unit.
    writer.setResolution(kDotsPerInch);
    writer.setPageSize(page);
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Object %1").arg(objectTitle(content.values.text(Field::Obj))));
    writer.setCreator(content.tool);

    // Laid out on the writer itself, so a point of the fonts is a point of the paper.
    QTextDocument document;
    // Set before the HTML goes in, so the layout measures fonts for the writer rather than the
    // screen.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setDefaultFont(recordFont());
    document.setDefaultStyleSheet(styleSheet());
    document.setHtml(moduleRecordHtml(content));
    // The printable area inside the margins, in writer dots; it becomes the document's page size,
    // so pageCount() counts pages of this height.
    const QRect area = writer.pageLayout().paintRectPixels(kDotsPerInch);
    document.setPageSize(area.size());

    QPainter painter(&writer);
    // Example: for index 1 the painter shifts up by one page height and clips to the document's
    // second page-high slice, which then lands at the top of the new page.
    for (int index = 0; index < document.pageCount(); ++index) {
        // The writer starts with one page open, so newPage() is needed only for the pages after
        // the first.
        if (index > 0) writer.newPage();
        painter.save();
        painter.translate(0, -index * area.height());
        document.drawContents(&painter, QRectF(0, index * area.height(), area.width(), area.height()));
        painter.restore();
    }
    // Ending the painter finishes the PDF in the buffer before the bytes are returned.
    painter.end();
    return bytes;
}

} // namespace zuvori
