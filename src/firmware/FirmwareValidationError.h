#pragma once

#include <QString>

namespace korvel {

// Why a firmware or language file was refused. The description is shown to the user as it is.
struct FirmwareValidationError {
    enum class Code {
        versionMismatch, // `embedded` and `expected` versions
        checksumMismatch, // `expected` text as the caller gave it, `computed` text
        fileTooShort,
        decryptionFailed,
    };

    Code code = Code::decryptionFailed;
    QString embedded;
    QString expected;
    // "0x1A2B (6699, 1024 bytes)": the byte sum in hexadecimal and decimal, and the file's size.
    QString computed;

    static FirmwareValidationError versionMismatch(QString embedded, QString expected)
    {
        return { Code::versionMismatch, std::move(embedded), std::move(expected), {} };
    }
    static FirmwareValidationError checksumMismatch(QString expected, QString computed)
    {
        return { Code::checksumMismatch, {}, std::move(expected), std::move(computed) };
    }
    static FirmwareValidationError of(Code code) { return { code, {}, {}, {} }; }

    QString description() const;

    friend bool operator==(const FirmwareValidationError&, const FirmwareValidationError&) = default;
};

} // namespace korvel
