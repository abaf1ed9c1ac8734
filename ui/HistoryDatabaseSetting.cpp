/*
 * Reads and writes the history location under one key in a user-scope INI file named after the
 * application, and decides whether a location is acceptable.
 */
#include "ui/HistoryDatabaseSetting.h"

#include "history/HistoryLocation.h"

#include <QCoreApplication>
#include <QSettings>

namespace zuvori {

namespace {
const QString kKey = QStringLiteral("history/database");

QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                     QCoreApplication::applicationName());
}
} // namespace

QString historyDatabaseSetting() {
    const QString location = userSettings().value(kKey).toString();
    // A settings file edited by hand into something the window would refuse: this desk's.
    return historyDatabaseRefusal(location).isEmpty() ? location : QString();
}

void setHistoryDatabaseSetting(const QString& location) {
    QSettings settings = userSettings();
    // An empty location removes the key rather than storing an empty string, so reading it back
    // gives the desk's history.
    if (location.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, location);
}

QString historyDatabaseRefusal(const QString& location) {
    // Empty means this desk's history and always passes; a server address must also parse, and the
    // parser's own text becomes the refusal.
    if (location.isEmpty()) return {};
    if (!isServerLocation(location))
        return QStringLiteral("%1: not a postgresql://[user@]host[:port]/database address").arg(location);
    const auto parsed = parseServerLocation(location);
    if (const auto* why = std::get_if<QString>(&parsed)) return *why;
    return {};
}

} // namespace zuvori
