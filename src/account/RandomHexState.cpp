/*
 * Both functions share one draw from OpenSSL, so a hexadecimal state can never be built from bytes
 * that a failed draw left unset.
 */
#include "account/RandomHexState.h"

#include <QtGlobal>

#include <openssl/rand.h>

namespace korvel {

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        qFatal("The system's secure random source is not available.");
    return bytes;
}

QString randomHexState(int byteCount)
{
    return QString::fromLatin1(secureRandomBytes(byteCount).toHex());
}

} // namespace korvel
