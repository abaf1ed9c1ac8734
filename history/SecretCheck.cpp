#include "history/SecretCheck.h"

#include "model/ParameterCatalogue.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace zuvori {

namespace {
// Enough rounds that guessing a password from a copy of the history is slow, few
// enough that a record costs a few milliseconds.
constexpr int kRounds = 4096;
constexpr int kSaltBytes = 16;

QByteArray secrets(const ParameterValues& values) {
    QByteArray joined;
    for (const Parameter& p : parameters())
        if (p.secret) joined += values.text(p.field).toUtf8() + '\0';
    return joined;
}

bool anySecretSet(const ParameterValues& values) {
    for (const Parameter& p : parameters())
        if (p.secret && !values.text(p.field).isEmpty()) return true;
    return false;
}

// PBKDF2 with HMAC-SHA256, one block of output.
QByteArray derive(const QByteArray& password, const QByteArray& salt) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt + QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray key = u;
    for (int round = 1; round < kRounds; ++round) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype i = 0; i < key.size(); ++i)
            key[i] = char(key.at(i) ^ u.at(i));
    }
    return key;
}
} // namespace

QByteArray secretCheck(const ParameterValues& values) {
    if (!anySecretSet(values)) return {};
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return salt.toHex() + ':' + derive(secrets(values), salt).toHex();
}

bool secretMatches(const ParameterValues& values, const QByteArray& check) {
    if (check.isEmpty()) return !anySecretSet(values);
    if (!anySecretSet(values)) return false;
    const qsizetype colon = check.indexOf(':');
    if (colon < 0) return false;
    const QByteArray salt = QByteArray::fromHex(check.left(colon));
    return derive(secrets(values), salt).toHex() == check.mid(colon + 1);
}

} // namespace zuvori
