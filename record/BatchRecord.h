#pragma once

#include "model/SitesSheet.h"

#include <QDateTime>
#include <QString>

namespace zuvori {

// The file name of a batch row's record: "OBJECT-SITE.pdf", or "OBJECT.pdf" for a row
// without a site. The site is made safe for a file name on any desk: no path separator,
// no character a file system refuses, no control character, and no leading dot.
QString batchRecordName(const QString& object, const QString& site);

// Writes the record of a row whose module was verified at `verified` into `folder`,
// under batchRecordName. Returns why it could not, or nothing. Needs a GUI application
// object (the offscreen platform will do): the record's text is laid out in fonts.
QString writeBatchRecord(const QString& folder, const SheetRow& row, const QDateTime& verified,
                         const QString& tool);

} // namespace zuvori
