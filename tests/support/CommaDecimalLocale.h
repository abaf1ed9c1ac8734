#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zuvori::test {

// Puts the C library's LC_NUMERIC into a locale that writes decimals with a comma, as
// a Bulgarian or German desktop does, for as long as the object lives. The locale is
// compiled into a private folder with localedef, so the machine needs none installed.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // Empty when the locale is in force; otherwise why it could not be made.
    QString failure() const { return failure_; }

private:
    QTemporaryDir folder_;
    QString failure_;
    QByteArray previous_;
    QByteArray previousLocPath_;
    bool hadLocPath_ = false;
};

} // namespace zuvori::test

// Skips the calling test when the fixture could not put the locale in force.
#define ZUVORI_REQUIRE_LOCALE(locale)                                                                        \
    do {                                                                                                     \
        if (!(locale).failure().isEmpty()) QSKIP(qPrintable((locale).failure()));                            \
    } while (false)
