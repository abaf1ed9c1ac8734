/*
 * Prints each module job's result for a person on standard output. A write gives one result line,
 * and a read saved to a file gives where it went. A finished read that was not saved gives its
 * whole configuration. Any differences follow, one per line. In a batch the line carries its
 * sequence number first.
 */
#include "TextPrinter.h"

#include "Console.h"
#include "DisplayText.h"
#include "JobReport.h"
#include "model/ConfigurationFile.h"

namespace zuvori {

TextPrinter::TextPrinter(ModuleJob::Operation operation, const ParameterValues& file)
    : operation_(operation), file_(file) {}

void TextPrinter::printOne(const ModuleJob::Result& result, const QString& savedTo) {
    if (operation_ == ModuleJob::Operation::Write) {
        printOut(resultLine(result, file_).toUtf8() + '\n');
        return;
    }
    if (!savedTo.isEmpty()) {
        // Seconds with one decimal: 2.37 becomes "2.4".
        printOut(QStringLiteral("object %1\tsaved to %2\t%3 s\n")
                     .arg(displayText(result.module.text(Field::Obj)), displayText(savedTo))
                     .arg(result.seconds, 0, 'f', 1)
                     .toUtf8());
        return;
    }
    // A read that was to be saved and was not has failed: nothing of it goes here.
    if (operation_ == ModuleJob::Operation::Read && result.exitCode == kDone)
        printOut(writeConfiguration(result.module));
    for (const ParameterDifference& d : result.differences)
        printOut(QStringLiteral("%1\tfile %2\tmodule %3\tblock %4\n")
                     .arg(displayText(d.name), displayText(d.first), displayText(d.second))
                     .arg(d.block)
                     .toUtf8());
}

void TextPrinter::printInBatch(const ModuleJob::Result& result, int sequence) {
    // Sequence 3 gives "3\t" before the same line a lone write prints.
    printOut(QStringLiteral("%1\t").arg(sequence).toUtf8() + resultLine(result, file_).toUtf8() + '\n');
}

} // namespace zuvori
