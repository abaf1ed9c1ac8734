#pragma once

#include "model/SitesSheet.h"

#include <QStringList>
#include <variant>

namespace zuvori {

// A batch as the operator gives it: the template and the sites sheet, each read whole and
// checked with the rules of a file and of the write before anything is sent.
struct BatchSheet {
    QList<SheetRow> rows;
    // What the parameter rules changed, in the template or a row: "site.r5k9: ...",
    // "sites.csv: row 2: ...".
    QStringList ruled;
};

// The batch, or why it cannot run, in one sentence naming the file ("sites.csv: Row 5,
// column \"object\": ... Nothing was sent.").
std::variant<BatchSheet, QString> readBatchSheet(const QString& templatePath, const QString& sheetPath,
                                                 bool allowSameObject);

} // namespace zuvori
