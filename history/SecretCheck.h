#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>
#include <optional>

namespace zuvori {

// What the history keeps of the secret parameters, so that a later record can tell
// whether they changed without the history ever holding them: a keyed digest
// (HMAC-SHA256) of the secret values under the desk's key, which lives outside the
// history, with a short name of that key: "KEYNAME.DIGEST" in hex. Without the key the
// digest tells nothing, however weak the password; with it, the same secrets always give
// the same digest. Empty when no secret is set or there is no key.
QByteArray secretCheck(const ParameterValues& values, const QByteArray& key);

// Whether two checks stand for the same secrets; unknown when they were made with
// different keys (two desks of a team), or one of them is empty or of another form.
std::optional<bool> sameSecrets(const QByteArray& first, const QByteArray& second);

} // namespace zuvori
