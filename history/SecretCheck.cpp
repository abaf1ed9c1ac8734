#include "history/SecretCheck.h"

#include "model/ParameterCatalogue.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace zuvori {

namespace {
// Enough rounds that guessing a password from a copy of the history is slow, few
// enough that a record costs a few milliseconds.
constexpr int kRounds = 2048;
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

// PBKDF2 with HMAC-SHA256, one block of output. The keyed pads are hashed once; each
// round then costs two hashes of one block.
QByteArray derive(const QByteArray& password, const QByteArray& salt) {
    constexpr int kBlock = 64;
    QByteArray key =
        password.size() > kBlock ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    key.resize(kBlock, '\0');
    QByteArray innerPad(kBlock, '\0'), outerPad(kBlock, '\0');
    for (int i = 0; i < kBlock; ++i) {
        innerPad[i] = char(key.at(i) ^ 0x36);
        outerPad[i] = char(key.at(i) ^ 0x5c);
    }
    QCryptographicHash inner(QCryptographicHash::Sha256), outer(QCryptographicHash::Sha256);
    const auto mac = [&](QByteArrayView message) {
        inner.reset();
        inner.addData(innerPad);
        inner.addData(message);
        outer.reset();
        outer.addData(outerPad);
        outer.addData(inner.resultView());
        return outer.resultView().toByteArray();
    };
    QByteArray u = mac(salt + QByteArray("\0\0\0\1", 4));
    QByteArray derived = u;
    for (int round = 1; round < kRounds; ++round) {
        u = mac(u);
        for (qsizetype i = 0; i < derived.size(); ++i)
            derived[i] = char(derived.at(i) ^ u.at(i));
    }
    return derived;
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
