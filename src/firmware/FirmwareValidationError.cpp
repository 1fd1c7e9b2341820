/*
 * Words a validation error for the user. The version mismatch alone quotes stored text; a checksum
 * mismatch leaves its computed sum out of the sentence, and a code outside the enumeration gives
 * an empty string.
 */
#include "firmware/FirmwareValidationError.h"

namespace korvel {

QString FirmwareValidationError::description() const
{
    switch (code) {
    case Code::versionMismatch:
        return QStringLiteral("Version mismatch: file contains '%1', expected '%2'.").arg(embedded, expected);
    case Code::checksumMismatch:
        return QStringLiteral("Checksum mismatch: the file may be corrupted.");
    case Code::fileTooShort:
        return QStringLiteral("Invalid file: too short to be a valid firmware.");
    case Code::decryptionFailed:
        return QStringLiteral("Invalid file: header decryption failed \u2014 not a valid QRT4410 file.");
    }
    return {};
}

} // namespace korvel
