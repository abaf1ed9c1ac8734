/*
 * Finds the module's port by listening on every candidate at once inside a local event loop, until
 * one port brings a reset notice or the search times out; printModulePort then prints what was
 * found. The loop blocks the caller while Qt signals keep flowing.
 */
#include "PortFinder.h"

#include "Console.h"
#include "DisplayText.h"
#include "batch/ModuleJob.h"
#include "serial/AdapterName.h"

#include <QEventLoop>

namespace zuvori {

std::optional<FoundPort> findModulePort(const QString& linkFolder, int waitSeconds) {
    PortSearch search(PortSearch::candidates(linkFolder));
    std::optional<FoundPort> found;
    QEventLoop loop;
    QObject::connect(&search, &PortSearch::found, &loop,
                     [&](const PortCandidate& port, const QByteArray& bytes) {
                         found = FoundPort{port, bytes};
                         // The first port found quits the loop, and `found` holds it for the
                         // caller.
                         loop.quit();
                     });
    QObject::connect(&search, &PortSearch::timedOut, &loop, &QEventLoop::quit);
    search.start(waitSeconds * 1000);
    printErr(QStringLiteral("Reset the module now: listening on %1 ports for its reset notice")
                 .arg(search.listening()));
    // With no port listening, the loop is never entered and the result is none at once.
    if (search.listening() > 0) loop.exec();
    if (!found) printErr(QStringLiteral("No reset notice came within %1 s on any port").arg(waitSeconds));
    return found;
}

int printModulePort(const QString& linkFolder, int waitSeconds) {
    const auto found = findModulePort(linkFolder, waitSeconds);
    if (!found) return kNoAnswer;
    // A port with no COM number (com 0) prints "-" in that column.
    const QString com =
        found->port.com > 0 ? QStringLiteral("COM %1").arg(found->port.com) : QStringLiteral("-");
    printOut(QStringLiteral("%1\t%2\n").arg(com, displayText(adapterName(found->port.device))).toUtf8());
    return kDone;
}

} // namespace zuvori
