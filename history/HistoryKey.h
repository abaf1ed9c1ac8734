#pragma once

#include <QByteArray>
#include <QString>

namespace zuvori {

// Where this desk's history key lives: $XDG_CONFIG_HOME/zuvori-r5k9/history.key
// (~/.config when unset), apart from the history itself, so that a copy of the history
// (a backup, the team's server) holds nothing a guess at a password can be tried against.
QString historyKeyPath();

// This desk's key for the history's password checks: 32 random bytes, made readable by
// its owner only at first use. Empty, with `why` said, when it can be neither read nor
// made.
QByteArray historyKey(QString* why = nullptr);

} // namespace zuvori
