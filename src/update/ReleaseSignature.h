#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace korvel {

// Releases are signed with Ed25519 over the exact bytes of their manifest. The keys that may sign
// them are raw 32-byte public keys, written in the configuration file in base64.

// Whether `signature` (64 bytes) is a valid signature of `message` by one of `publicKeys`. An empty
// key list trusts nothing.
bool verifyReleaseSignature(
    const QByteArray& message, const QByteArray& signature, const QList<QByteArray>& publicKeys);

// The usable keys among base64 texts; others are dropped.
QList<QByteArray> decodeReleaseKeys(const QStringList& base64Keys);

} // namespace korvel
