/*
 * Turns a sites sheet into the batch's rows, each judged by the same rules as a configuration
 * file. The template's values are written out as a file; its keys decide which column names are
 * allowed and what kind of value each holds. Each row's non-empty cells go into a copy of that
 * file, which readConfiguration then reads back, so the file's own rules check every cell. The
 * parameter rules, the optional write check and the object-number check follow, in that order. The
 * first fault ends the read and no rows are returned; a secret cell appears in messages only by
 * its length.
 */
#include "model/SitesSheet.h"

#include "model/ConfigurationFile.h"
#include "model/CsvRecords.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterRules.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zuvori {

namespace {
const QString kFlagsKey = QStringLiteral("flags");
const QString kFlagPrefix = QStringLiteral("flags.");

// The columns a sheet may have: the configuration file's keys, as the template's own
// file lists them, a flag as "flags.<key>"; the file's format and version are no module's.
QStringList knownColumns(const QJsonObject& file) {
    // The site column comes first because it belongs to no module's file but is always allowed.
    QStringList columns{QString::fromLatin1(kSiteColumn)};
    for (auto it = file.begin(); it != file.end(); ++it) {
        if (it.key() == QLatin1String("format") || it.key() == QLatin1String("version")) continue;
        if (it.key() == kFlagsKey) {
            const QJsonObject flags = it.value().toObject();
            // Each flag becomes a column of its own, such as "flags.gsm1Sms".
            for (auto flag = flags.begin(); flag != flags.end(); ++flag)
                columns << kFlagPrefix + flag.key();
        } else {
            columns << it.key();
        }
    }
    return columns;
}

bool isSecretColumn(const QString& column) {
    for (const Parameter& p : parameters())
        if (p.secret && configurationKey(p.field) == column) return true;
    return false;
}

// A cell as a message may show it: a secret only by its length.
QString shownCell(const QString& column, const QString& cell) {
    if (isSecretColumn(column)) return QStringLiteral("a text of %1 characters").arg(cell.size());
    return QStringLiteral("\"%1\"").arg(cell);
}

std::optional<double> numberLiteral(const QString& cell) {
    // Only a plain decimal is taken: "-3", "0107" and "2.5" match, while "+3", " 3" and "1e3" do
    // not and stay text.
    static const QRegularExpression number(QStringLiteral(R"(\A-?[0-9]+(\.[0-9]+)?\z)"));
    if (!number.match(cell).hasMatch()) return std::nullopt;
    return cell.toDouble(); // QString::toDouble reads the C locale's numbers, whatever the locale
}

// A cell as the file holds such a value: a number where the template's file has one, true
// or false for a flag, a text otherwise (and where the cell is no such value, so that the
// file's rules name what it is).
QJsonValue asFileHolds(const QJsonValue& held, const QString& cell) {
    // The template's value decides the kind; a flag cell that is neither true nor false stays
    // text, so the file's rules name it in their refusal.
    if (held.isBool()) {
        if (cell.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (cell.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        return cell;
    }
    // A number cell placed where the template holds a text stays text at this point; fileValues
    // may still retry it as a number.
    if (held.isDouble())
        if (const auto number = numberLiteral(cell)) return *number;
    return cell;
}

void setCell(QJsonObject& file, const QString& column, const QJsonValue& value) {
    // The flags live in a nested object, so the key after the prefix is set in a copy of it and
    // the copy is put back.
    if (column.startsWith(kFlagPrefix)) {
        QJsonObject flags = file.value(kFlagsKey).toObject();
        flags.insert(column.mid(kFlagPrefix.size()), value);
        file.insert(kFlagsKey, flags);
    } else {
        file.insert(column, value);
    }
}

struct RowValues {
    std::optional<ParameterValues> values;
    std::optional<ConfigurationError> fault;
};

// The template's file with the row's cells in it, read by the file's rules. A cell given
// as a text where the file also takes a number (an object number "ABCD" in the template,
// "0107" in the sheet; a ring mode's byte) is tried as that number before it is refused.
RowValues fileValues(const QJsonObject& templateFile, const QStringList& columns, const QStringList& cells,
                     qsizetype leaveOut = -1) {
    QJsonObject file = templateFile;
    QHash<QString, QString> given;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // An empty cell leaves the template's value in place; leaveOut drops one cell so the row
        // can be judged without it.
        if (c == leaveOut || cells.at(c).isEmpty() || columns.at(c) == QLatin1String(kSiteColumn)) continue;
        const QJsonValue held =
            columns.at(c).startsWith(kFlagPrefix)
                ? templateFile.value(kFlagsKey).toObject().value(columns.at(c).mid(kFlagPrefix.size()))
                : templateFile.value(columns.at(c));
        setCell(file, columns.at(c), asFileHolds(held, cells.at(c)));
        // The raw cell is kept under its column so that a refused key can be traced back to what
        // the sheet gave.
        given.insert(columns.at(c), cells.at(c));
    }
    QStringList triedAsNumber;
    // Each pass that is refused names a key; a given cell under that key which is a number literal
    // is written in as a number and the file is read again. Each key is retried at most once, so
    // the loop ends; with "0107" refused as text, the next pass tries 107.
    for (;;) {
        auto read = readConfiguration(QJsonDocument(file).toJson());
        if (auto* values = std::get_if<ParameterValues>(&read)) return {*values, std::nullopt};
        const ConfigurationError fault = std::get<ConfigurationError>(read);
        const auto number = given.contains(fault.key) ? numberLiteral(given.value(fault.key)) : std::nullopt;
        if (!number || triedAsNumber.contains(fault.key)) return {std::nullopt, fault};
        triedAsNumber << fault.key;
        setCell(file, fault.key, *number);
    }
}

std::optional<SheetFault> checkColumns(const QStringList& columns, const QStringList& known) {
    // Column names are checked in order, and the first one that is unknown or repeated is reported
    // against the column names (row 0).
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString& column = columns.at(c);
        if (!known.contains(column))
            return SheetFault{0, column, QString(),
                              QStringLiteral("a column named by a configuration file key: %1")
                                  .arg(known.join(QStringLiteral(", ")))};
        if (columns.indexOf(column) != c)
            return SheetFault{0, column, QString(), QStringLiteral("each column once")};
    }
    return std::nullopt;
}
} // namespace

QString SheetFault::text() const {
    // For row 7, column "object", value "9001" this gives: Row 7, column "object": 9001; allowed:
    // followed by the allowed text.
    QString where = row > 0 ? QStringLiteral("Row %1").arg(row) : QStringLiteral("The column names");
    if (!column.isEmpty()) where += QStringLiteral(", column \"%1\"").arg(column);
    if (value.isEmpty()) return QStringLiteral("%1: %2").arg(where, allowed);
    return QStringLiteral("%1: %2; allowed: %3").arg(where, value, allowed);
}

std::variant<QList<SheetRow>, SheetFault>
readSitesSheet(const QByteArray& bytes, const ParameterValues& templateValues, const SheetOptions& options) {
    const auto csv = readCsv(bytes);
    // A CSV fault belongs to the sheet as a whole; its line goes into the value.
    if (const auto* fault = std::get_if<CsvFault>(&csv))
        return SheetFault{0, QString(), QStringLiteral("line %1").arg(fault->line),
                          QStringLiteral("comma-separated values (%1)").arg(fault->what)};
    const QList<CsvRecord>& records = std::get<QList<CsvRecord>>(csv);
    if (records.isEmpty()) return SheetFault{0, QString(), QString(), QStringLiteral("the sheet is empty")};
    // The template is written out and parsed back so that the allowed columns and the kinds of
    // value come from the same file readConfiguration reads.
    const QJsonObject templateFile = QJsonDocument::fromJson(writeConfiguration(templateValues)).object();
    const QStringList columns = records.first().fields;
    if (auto fault = checkColumns(columns, knownColumns(templateFile))) return *fault;
    if (records.size() == 1)
        return SheetFault{0, QString(), QString(),
                          QStringLiteral("the sheet has no row after the column names")};
    // This is -1 when the sheet has no site column; every use below checks for that.
    const qsizetype siteColumn = columns.indexOf(QLatin1String(kSiteColumn));

    QList<SheetRow> rows;
    QHash<QString, int> rowOfObject;
    for (qsizetype r = 1; r < records.size(); ++r) {
        // Record r is row r, so the first row after the column names is row 1.
        const int row = int(r);
        const QStringList& cells = records.at(r).fields;
        if (cells.size() != columns.size())
            return SheetFault{row, QString(), QStringLiteral("%1 cells").arg(cells.size()),
                              QStringLiteral("one cell for each of the %1 columns").arg(columns.size())};
        const RowValues read = fileValues(templateFile, columns, cells);
        if (read.fault) {
            const ConfigurationError& fault = *read.fault;
            const qsizetype c = columns.indexOf(fault.key);
            // A fault that carries no value of its own shows the sheet's cell, with a secret shown
            // by length; c is -1 when the key is not one of the sheet's columns.
            const QString value =
                fault.value.isEmpty() && c >= 0 ? shownCell(fault.key, cells.at(c)) : fault.value;
            return SheetFault{row, fault.key, value, fault.allowed};
        }
        SheetRow sheetRow{row, siteColumn >= 0 ? cells.at(siteColumn) : QString(), *read.values, {}};
        // The rules may change values, and ruled keeps a record of what they changed for this row.
        sheetRow.ruled = applyParameterRules(sheetRow.values);
        if (options.writeCheck) {
            if (const auto refusal = options.writeCheck(sheetRow.values)) {
                // The cell to blame is the one without which the write takes the row, or
                // refuses it otherwise.
                for (qsizetype c = 0; c < columns.size(); ++c) {
                    if (cells.at(c).isEmpty() || c == siteColumn) continue;
                    RowValues without = fileValues(templateFile, columns, cells, c);
                    if (!without.values) continue;
                    applyParameterRules(*without.values);
                    if (options.writeCheck(*without.values) != refusal)
                        return SheetFault{row, columns.at(c), shownCell(columns.at(c), cells.at(c)),
                                          QStringLiteral("what a write sends (%1)").arg(*refusal)};
                }
                return SheetFault{row, QStringLiteral("(template)"), QString(),
                                  QStringLiteral("a write refuses the template's values: %1").arg(*refusal)};
            }
        }
        const QString object = sheetRow.values.text(Field::Obj);
        // The map holds the row that named each object first, because a duplicate returns before
        // the map is overwritten.
        if (!options.allowSameObject && rowOfObject.contains(object))
            return SheetFault{row, configurationKey(Field::Obj), QStringLiteral("object %1").arg(object),
                              QStringLiteral("an object number no other row has (row %1 has it too; "
                                             "--allow-same-object writes one number into several modules)")
                                  .arg(rowOfObject.value(object))};
        rowOfObject.insert(object, row);
        rows << sheetRow;
    }
    return rows;
}

} // namespace zuvori
