#include "ui/ModuleRecord.h"

#include "model/Numeric.h"
#include "model/ParameterCatalogue.h"
#include "model/WholeFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>

namespace zuvori {

namespace {
struct ReadableName {
    Field field;
    const char* name;
};
// In the order of the record: telephone, identity and times, then GPRS.
constexpr ReadableName kReadableNames[] = {
    {Field::GSMnum, "GSM 1 telephone number"},
    {Field::GSMnum_text, "GSM 2 telephone number"},
    {Field::GSMnum_3, "GSM 3 telephone number"},
    {Field::GSMnum_4, "GSM 4 telephone number"},
    {Field::Sys, "Central station"},
    {Field::RF, "Radio format"},
    {Field::Obj, "Object number"},
    {Field::Test, "Test period"},
    {Field::Rele, "Output period"},
    {Field::ALsense, "Alarm sense (x 0.1 s)"},
    {Field::RSsense, "Restore sense (x 0.1 s)"},
    {Field::OPsense, "Open sense (x 0.1 s)"},
    {Field::CLsense, "Close sense (x 0.1 s)"},
    {Field::ACTRsense, "AC trouble sense (x 0.1 s)"},
    {Field::ACsense, "AC OK sense (x 0.1 s)"},
    {Field::RingTime, "Ring time (x 10 s)"},
    {Field::SRV, "Number of servers"},
    {Field::APN, "GPRS access point (APN)"},
    {Field::APNun, "GPRS user"},
    {Field::APNps, "GPRS password"},
};

// Check9 bit k is element k of the first byte, Check8 of the second.
bool flag(const ParameterValues& values, int byte, int bit) {
    return (byte == 9 ? values.flags9 : values.flags8) & (1 << bit);
}

QString yesNo(bool yes) {
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

QString cell(const QString& text) {
    return QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
}

QString objectTitle(const QString& text) {
    const auto value = convertedValue(text, Width::Int32);
    return value ? QStringLiteral("%1").arg(*value, 4, 10, QLatin1Char('0')) : text.trimmed();
}
} // namespace

QString moduleRecordHtml(const ParameterValues& values, const QDateTime& when, const QString& tool) {
    QStringList html;
    html << QStringLiteral("<h1>Object %1</h1>").arg(objectTitle(values.text(Field::Obj)).toHtmlEscaped());
    html << QStringLiteral("<p>R5K9 GSM communicator, configuration of %1.<br>Recorded with %2.</p>")
                .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), tool.toHtmlEscaped());

    html << QStringLiteral("<h3>Parameters</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (const ReadableName& r : kReadableNames) {
        QString value = values.text(r.field);
        if (parameter(r.field).secret) value = QString(value.size(), QLatin1Char('*'));
        if (r.field == Field::Obj) value = objectTitle(value);
        html << QStringLiteral("<tr>") + cell(QString::fromLatin1(r.name)) + cell(value) +
                    QStringLiteral("</tr>");
    }
    const QString ring = values.ringMode == 1   ? QStringLiteral("in ALARM")
                         : values.ringMode == 0 ? QStringLiteral("in RESTORE")
                                                : QStringLiteral("not chosen");
    html << QStringLiteral("<tr>") + cell(QStringLiteral("Ring")) + cell(ring) + QStringLiteral("</tr>");
    html << QStringLiteral("<tr>") + cell(QStringLiteral("SMS-OUTPUT REVERSE")) +
                cell(yesNo(values.outputReverse)) + QStringLiteral("</tr>");
    html << QStringLiteral("</table>");

    html << QStringLiteral("<h3>SMS and ring</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    html << QStringLiteral("<tr><th>Telephone</th><th>SMS</th><th>Ring</th></tr>");
    // GSM k: its SMS flag and its ring flag.
    const int sms[4][2] = {{9, 4}, {9, 5}, {8, 5}, {8, 6}};
    const int rings[4][2] = {{8, 7}, {9, 0}, {8, 3}, {8, 4}};
    for (int k = 0; k < 4; ++k)
        html << QStringLiteral("<tr>") + cell(QStringLiteral("GSM %1").arg(k + 1)) +
                    cell(yesNo(flag(values, sms[k][0], sms[k][1]))) +
                    cell(yesNo(flag(values, rings[k][0], rings[k][1]))) + QStringLiteral("</tr>");
    html << QStringLiteral("</table>");

    html << QStringLiteral(
        "<h3>Reports and modes</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    const struct {
        const char* name;
        int byte;
        int bit;
    } others[] = {{"SMS on alarm (SMS-AL)", 9, 1},      {"SMS on open/close (SMS-OC)", 8, 0},
                  {"SMS on AC (SMS-AC)", 9, 3},         {"SMS on battery (SMS-BAT)", 9, 2},
                  {"SMS on output (SMS-OUTPUT)", 9, 6}, {"SMS on start (SMS-START)", 9, 7},
                  {"Ring by voice/CSD", 8, 2},          {"GPRS/SMS mode", 8, 1}};
    for (const auto& o : others)
        html << QStringLiteral("<tr>") + cell(QString::fromLatin1(o.name)) +
                    cell(yesNo(flag(values, o.byte, o.bit))) + QStringLiteral("</tr>");
    html << QStringLiteral("</table>");
    return html.join(QLatin1Char('\n'));
}

bool exportModuleRecord(const QString& path, const ParameterValues& values, const QDateTime& when,
                        const QString& tool, QString* error) {
    // The page is made in memory; only a complete record replaces the file.
    QByteArray pdf;
    {
        QBuffer file(&pdf);
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Object %1").arg(objectTitle(values.text(Field::Obj))));
        writer.setCreator(tool);
        QTextDocument document;
        QFont font = document.defaultFont();
        font.setPointSize(9);
        document.setDefaultFont(font);
        document.setHtml(moduleRecordHtml(values, when, tool));
        document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        document.print(&writer);
    }
    const QString failed = replaceWholeFile(path, pdf, FileReaders::AsUsual);
    if (error) *error = failed;
    return failed.isEmpty();
}

} // namespace zuvori
