#pragma once

#include <QByteArray>
#include <QString>

namespace korvel {

// `count` bytes from the system's secure random source (OpenSSL). Without one the process ends:
// a sign-in must never go on with guessable values.
QByteArray secureRandomBytes(int count);

// `byteCount` secure random bytes as lower-case hexadecimal, two digits a byte: the "state" of a
// sign-in in the browser.
QString randomHexState(int byteCount);

} // namespace korvel
