#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace zuvori::test {

// What the desk remembers (recent files, the last folder, the installer's answers) goes
// to a settings folder of the test's own, also when the test runs outside ctest. For a
// test's initMain(), before anything reads the settings.
inline void keepSettingsApart() {
    static QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
}

} // namespace zuvori::test
