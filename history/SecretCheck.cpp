/*
 * Builds and compares the secret check the history keeps. secretCheck joins the secret values and
 * takes an HMAC-SHA256 over them under the given key, prefixed with a name derived from that key.
 * sameSecrets splits two checks and compares their digests only when their key names match.
 */
#include "history/SecretCheck.h"

#include "history/RecordedConfiguration.h"
#include "model/ParameterCatalogue.h"

#include <QMessageAuthenticationCode>

namespace zuvori {

namespace {
QByteArray secrets(const ParameterValues& values) {
    QByteArray joined;
    for (const Parameter& p : parameters())
        if (p.secret) joined += values.text(p.field).toUtf8() + '\0';
    return joined;
}

QByteArray mac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Names the key without telling anything of it.
QByteArray keyName(const QByteArray& key) {
    return mac(key, QByteArrayLiteral("zuvori-r5k9 history key name")).left(8).toHex();
}

// A check's key name and digest; empty when it is not of this form.
std::pair<QByteArray, QByteArray> partsOf(const QByteArray& check) {
    const QList<QByteArray> parts = check.split('.');
    // 16 hex characters are the 8-byte key name and 64 are the 32-byte SHA-256 digest; any other
    // shape yields two empty parts.
    if (parts.size() != 2 || parts.at(0).size() != 16 || parts.at(1).size() != 64) return {};
    return {parts.at(0), parts.at(1)};
}
} // namespace

QByteArray secretCheck(const ParameterValues& values, const QByteArray& key) {
    if (key.isEmpty() || !secretIsSet(values)) return {};
    return keyName(key) + '.' + mac(key, secrets(values)).toHex();
}

std::optional<bool> sameSecrets(const QByteArray& first, const QByteArray& second) {
    const auto [firstKey, firstDigest] = partsOf(first);
    const auto [secondKey, secondDigest] = partsOf(second);
    if (firstKey.isEmpty() || firstKey != secondKey) return std::nullopt;
    return firstDigest == secondDigest;
}

} // namespace zuvori
