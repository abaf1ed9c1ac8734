/*
 * Checks a module command's words, port, output path, file and count, in that order, and builds a
 * ModuleCommand only when all of them pass. Each failure is said on standard error and returns
 * nothing, so no port is opened. The file is loaded and its rules applied here. A write or
 * provision gives up on a file that writeRefusal objects to, while compare takes it as it stands.
 */
#include "ModuleCommand.h"

#include "ConfigurationFiles.h"
#include "Console.h"
#include "model/ParameterRules.h"
#include "model/WholeFile.h"
#include "protocol/WriteRefusal.h"

namespace zuvori {

std::optional<ModuleCommand> moduleCommand(const CliArguments& arguments) {
    const QStringList& args = arguments.positional;
    const QString command = args.value(0);
    // `read PORT` is two words and `write`, `compare` or `provision` `PORT FILE` three; any other
    // count or an unknown command is a usage error.
    const bool needsFile = command == QLatin1String("write") || command == QLatin1String("compare") ||
                           command == QLatin1String("provision");
    const bool known = needsFile || command == QLatin1String("read");
    if (!known || args.size() != (needsFile ? 3 : 2)) {
        printErr(QStringLiteral("Usage: zuvori-r5k9-cli COMMAND ...; see --help"));
        return std::nullopt;
    }
    ModuleCommand module;
    // Provision maps to Write here; only `provisioning` tells the two apart.
    module.operation = command == QLatin1String("read")      ? ModuleJob::Operation::Read
                       : command == QLatin1String("compare") ? ModuleJob::Operation::Compare
                                                             : ModuleJob::Operation::Write;
    module.provisioning = command == QLatin1String("provision");
    const auto port = parsePortArgument(args.at(1));
    if (!port) {
        printErr(QStringLiteral("%1: not a port (\"COM n\", \"n\" or a device path)").arg(args.at(1)));
        return std::nullopt;
    }
    module.port = *port;
    // A FIFO or a device named for the output is refused before any module is read.
    if (arguments.output) {
        if (const QString refused = notARegularFile(*arguments.output); !refused.isEmpty()) {
            printErr(refused);
            return std::nullopt;
        }
        module.output = arguments.output;
    }
    if (needsFile) {
        module.filePath = args.at(2);
        const auto read = readConfigurationFile(module.filePath);
        // A file that does not read ends the command here, with nothing more printed by this
        // function.
        if (!read) return std::nullopt;
        module.file = *read;
        // Each rule applied is reported with the file's path but does not stop the command.
        for (const QString& rule : applyParameterRules(module.file))
            printErr(QStringLiteral("%1: %2").arg(module.filePath, rule));
        // Compare only reads the module, so a file that a write would refuse can still be
        // compared.
        const auto refusal =
            module.operation == ModuleJob::Operation::Compare ? std::nullopt : writeRefusal(module.file);
        if (refusal) {
            printErr(QStringLiteral("%1: a write refuses it: %2 Nothing was sent.")
                         .arg(module.filePath, *refusal));
            return std::nullopt;
        }
    }
    if (arguments.count) {
        bool ok = false;
        // Text that is not a number fails toInt, and zero or a negative count is refused too, so
        // -1 remains only when --count is absent.
        module.count = arguments.count->toInt(&ok);
        if (!ok || module.count < 1) {
            printErr(QStringLiteral("--count needs a number of modules above 0"));
            return std::nullopt;
        }
    }
    module.waitSeconds = arguments.waitSeconds;
    module.stayInProgramMode = arguments.stayInProgramMode;
    module.quiet = arguments.quiet;
    module.json = arguments.json;
    return module;
}

} // namespace zuvori
