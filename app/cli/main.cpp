// zuvori-r5k9-cli: reads, writes, compares and provisions R5K9 modules without a window.
#include "CliArguments.h"
#include "CliHistory.h"
#include "FileDiff.h"
#include "HistoryCommand.h"
#include "ModuleCommand.h"
#include "OfflineCommands.h"
#include "OneModule.h"
#include "PortFinder.h"
#include "ProvisionBatch.h"
#include "ResultPrinter.h"
#include "SitesBatch.h"
#include "serial/PortNames.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

using namespace zuvori;

namespace {
// A module's record is laid out in fonts, which takes a GUI application object; its
// offscreen platform needs no display. Without --records the program stays a console one.
bool makesRecords(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--") break;
        if (argument == "--records" || argument.startsWith("--records=")) return true;
    }
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    std::unique_ptr<QCoreApplication> application;
    if (makesRecords(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Starting the platform looks into the session's runtime folder, which a console
        // session (cron, ssh) may not name: Qt then uses one of its own, and the warning
        // that it does is no business of the operator's.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("zuvori-r5k9-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZUVORI_VERSION));

    const auto parsed = parseArguments(app.arguments());
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    const CliArguments& arguments = std::get<CliArguments>(parsed);
    const QString command = arguments.positional.value(0);
    const QString linkFolder = defaultLinkFolder();

    if (command == QLatin1String("ports") && arguments.positional.size() == 1) return listPorts(linkFolder);
    if (command == QLatin1String("check") && arguments.positional.size() == 2)
        return checkFile(arguments.positional.at(1));
    if (command == QLatin1String("find") && arguments.positional.size() == 1)
        return printModulePort(linkFolder, arguments.waitSeconds);
    if (command == QLatin1String("diff") && arguments.positional.size() == 3)
        return diffFiles(arguments.positional.at(1), arguments.positional.at(2), arguments.json);
    if (command == QLatin1String("provision") && arguments.sites)
        return provisionSites(arguments, linkFolder);
    if (command == QLatin1String("history")) return historyCommand(arguments);
    const auto module = moduleCommand(arguments);
    if (!module) return kBadInput;
    const auto printer = makeResultPrinter(module->json, module->operation, module->file);
    if (module->provisioning) {
        ProvisionBatch batch(module->count, module->quiet, *printer);
        RecordedOutcomes recorded(*module, arguments.history.location, linkFolder, batch);
        return runModuleJobs(*module, linkFolder, recorded);
    }
    OneModule one(*module, *printer);
    RecordedOutcomes recorded(*module, arguments.history.location, linkFolder, one);
    return runModuleJobs(*module, linkFolder, recorded);
}
