// Keeps COUNT jobs in the history at LOCATION as fast as it can, as a command-line job
// does, each naming TAG and its number in its port: "TAG-17". Exits 1 at the first
// record the history did not take. Says "kept TAG-17" on standard output as each record is
// kept, so that a test killing it knows which jobs had finished.
#include "history/JobHistory.h"
#include "support/DesignDefaults.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zuvori;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    JobHistory history(args.at(1));
    const int count = args.at(2).toInt();
    ParameterValues module = test::designDefaults();
    module.text(Field::APNps) = QStringLiteral("pw");
    for (int n = 0; n < count; ++n) {
        HistoryRecord record;
        record.surface = QStringLiteral("command line");
        record.job = QStringLiteral("write");
        record.port = QStringLiteral("%1-%2").arg(args.at(3)).arg(n);
        record.verdict = QStringLiteral("verified");
        module.text(Field::Obj) = QString::number(1 + n % 50).rightJustified(4, QLatin1Char('0'));
        if (const QString warning = history.record(record, module); !warning.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(warning));
            return 1;
        }
        std::printf("kept %s\n", qPrintable(record.port));
        std::fflush(stdout);
    }
    return 0;
}
