/*
 * Words an integrity error for the user. Only the size mismatch carries numbers, and a code
 * outside the enumeration gives an empty string.
 */
#include "firmware/IntegrityError.h"

namespace korvel {

QString IntegrityError::description() const
{
    switch (code) {
    case Code::sizeMismatch:
        return QStringLiteral("Language pack size mismatch (got %1 bytes, expected %2).").arg(got).arg(expected);
    case Code::checksumMismatch:
        return QStringLiteral("Language pack checksum mismatch.");
    case Code::emptyPack:
        return QStringLiteral("The language pack is empty.");
    }
    return {};
}

} // namespace korvel
