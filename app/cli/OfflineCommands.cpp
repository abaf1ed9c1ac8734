#include "OfflineCommands.h"

#include "ConfigurationFiles.h"
#include "Console.h"
#include "DisplayText.h"
#include "batch/ModuleJob.h"
#include "model/ParameterRules.h"
#include "protocol/WriteRefusal.h"
#include "serial/PortListing.h"

namespace zuvori {

int listPorts(const QString& linkFolder) {
    for (const ListedPort& port : listedPorts(linkFolder)) {
        if (port.com == 0) continue;
        QString line = QStringLiteral("COM %1\t%2\t%3")
                           .arg(port.com)
                           .arg(displayText(port.device),
                                port.present ? QStringLiteral("present") : QStringLiteral("absent"));
        // The adapter's name where the system knows one, as the window shows it.
        if (!port.adapter.isEmpty()) line += QLatin1Char('\t') + displayText(port.adapter);
        printOut((line + QLatin1Char('\n')).toUtf8());
    }
    return kDone;
}

int checkFile(const QString& path) {
    auto read = readConfigurationFile(path);
    if (!read) return kBadInput;
    // What a rule changes is what a write sends, from here as from the window.
    const QStringList ruled = applyParameterRules(*read);
    // A file holds what a module can hold; a write may still refuse some of it.
    const auto refusal = writeRefusal(*read);
    QString line = QStringLiteral("%1: valid").arg(path);
    for (const QString& rule : ruled)
        line += QStringLiteral("; ") + rule;
    if (refusal) line += QStringLiteral("; a write refuses it as it stands: %1").arg(*refusal);
    printOut(displayText(line).toUtf8() + '\n');
    return kDone;
}

} // namespace zuvori
