/*
 * Compiles a comma-decimal locale into a private temporary folder with localedef, points LOCPATH
 * at that folder and switches the C library's LC_NUMERIC to it. Any step that fails is recorded in
 * failure_ and construction simply returns. The destructor restores the saved LC_NUMERIC and
 * LOCPATH, whether or not construction succeeded.
 */
#include "support/CommaDecimalLocale.h"

#include <QFile>
#include <QProcess>

#include <clocale>
#include <cstdlib>

namespace zuvori::test {

namespace {
constexpr char kLocale[] = "bg_BG.UTF-8";
}

CommaDecimalLocale::CommaDecimalLocale() {
    // The value setlocale returns is copied at once, before any later setlocale call can replace
    // it, so the destructor can always restore it.
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    hadLocPath_ = qEnvironmentVariableIsSet("LOCPATH");
    previousLocPath_ = qgetenv("LOCPATH");
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder for the locale");
        return;
    }
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("bg_BG"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), folder_.filePath(QString::fromLatin1(kLocale))});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit) {
        failure_ = QStringLiteral("localedef could not be run (Debian package \"locales\"): %1")
                       .arg(localedef.errorString());
        return;
    }
    // LOCPATH has to be set before setlocale, so the C library looks for the locale in the private
    // folder.
    qputenv("LOCPATH", QFile::encodeName(folder_.path()));
    if (!std::setlocale(LC_NUMERIC, kLocale)) {
        failure_ = QStringLiteral("localedef made no usable %1 (exit %2): %3")
                       .arg(QString::fromLatin1(kLocale))
                       .arg(localedef.exitCode())
                       .arg(QString::fromLocal8Bit(localedef.readAllStandardError()));
        return;
    }
    // The point of the fixture: the C library itself now stops at the ".".
    if (std::strtod("3.5", nullptr) != 3.0)
        failure_ = QStringLiteral("the locale does not use a decimal comma");
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, previous_.constData());
    // If LOCPATH was unset before, it is unset again, since an empty value is not the same as no
    // variable.
    if (hadLocPath_)
        qputenv("LOCPATH", previousLocPath_);
    else
        qunsetenv("LOCPATH");
}

} // namespace zuvori::test
