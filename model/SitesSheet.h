#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace zuvori {

// A sites sheet: a CSV whose first row names columns by the configuration file's keys
// ("object", "gsm1", "flags.gsm1Sms", ...) and an optional "site" column naming the
// customer or place. Each further row is one module: a cell gives its value, an empty
// cell keeps the template's.

// One module of the batch: its row (1 is the first after the column names), the site
// and everything it is to hold.
struct SheetRow {
    int row = 0;
    QString site;
    ParameterValues values;
    QStringList ruled; // what the parameter rules changed in this row, in the file's words
};

// Why a sheet is refused: the row (0: the column names or the sheet as a whole), the
// column, the value found (never a secret's characters) and what is allowed.
struct SheetFault {
    int row = 0;
    QString column;
    QString value;
    QString allowed;

    // "row 7, column "object": 9001; allowed: ..."
    QString text() const;
};

// What a write refuses in a module's values, in its own words; nothing when it sends them.
using WriteCheck = std::function<std::optional<QString>(const ParameterValues&)>;

struct SheetOptions {
    WriteCheck writeCheck;        // the write's own rules; none: only the file's
    bool allowSameObject = false; // several rows may name one object number
};

// Every row checked with the file's rules, the parameter rules applied and the write's
// rules checked, before anything is sent: the first fault found is the one reported.
std::variant<QList<SheetRow>, SheetFault>
readSitesSheet(const QByteArray& bytes, const ParameterValues& templateValues, const SheetOptions& options);

// The column that names the customer or place.
inline constexpr char kSiteColumn[] = "site";

} // namespace zuvori
