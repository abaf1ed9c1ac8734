#pragma once

#include "model/ParameterValues.h"

#include <QByteArray>

namespace zuvori {

// What the history keeps of the secret parameters, so that a later record can tell
// whether they changed without the history ever holding them: a fresh random salt and
// a slow salted digest (PBKDF2-HMAC-SHA256) of the secret values, as "salt:digest" in
// hex. Empty when no secret is set. A record whose secrets match the object's previous
// record keeps that record's check: the salt says no more than "not changed" does.
QByteArray secretCheck(const ParameterValues& values);

// Whether `values` hold the secrets that gave `check` (an empty check: none set).
bool secretMatches(const ParameterValues& values, const QByteArray& check);

} // namespace zuvori
