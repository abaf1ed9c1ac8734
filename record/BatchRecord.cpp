/*
 * Names and writes the PDF record of one batch row. batchRecordName turns the site into a
 * file-name part. writeBatchRecord feeds a RecordSource a single WriteVerified event at the
 * verified time, so the record says the values were verified. It then lays out the PDF on the
 * locale's paper and replaces any file of that name.
 */
#include "record/BatchRecord.h"

#include "model/WholeFile.h"
#include "record/ModuleRecord.h"
#include "record/RecordSource.h"

#include <QDir>
#include <QLocale>

namespace zuvori {

namespace {
bool unsafeInName(QChar c) {
    // Control characters, DEL, invisible format characters and the listed reserved characters all
    // become '_'.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format ||
           QStringLiteral("/\\:*?\"<>|").contains(c);
}
} // namespace

QString batchRecordName(const QString& object, const QString& site) {
    QString safe;
    for (const QChar c : site)
        safe += unsafeInName(c) ? QLatin1Char('_') : c;
    safe = safe.trimmed();
    // Dots are stripped after trimming, so a site of " .hidden" becomes "hidden" and the name
    // becomes "OBJECT-hidden.pdf".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // A site made only of blanks or dots ends up empty, which leaves just the object and ".pdf".
    return (safe.isEmpty() ? object : object + QLatin1Char('-') + safe) + QStringLiteral(".pdf");
}

QString writeBatchRecord(const QString& folder, const SheetRow& row, const QDateTime& verified,
                         const QString& tool) {
    RecordSource source;
    source.note({event::WriteVerified{}}, verified);
    const RecordContent content{row.values, RecordDetails{row.site, QString(), QString()},
                                source.sentence(false), verified, tool};
    const QString path = QDir(folder).filePath(batchRecordName(row.values.text(Field::Obj), row.site));
    return replaceWholeFile(path, moduleRecordPdf(content, recordPageSize(QLocale())), FileReaders::AsUsual);
}

} // namespace zuvori
