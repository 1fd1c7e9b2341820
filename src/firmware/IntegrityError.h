#pragma once

#include <QString>

namespace korvel {

// A downloaded language pack that is not what the firmware service announced. The description is
// shown to the user as it is.
struct IntegrityError {
    enum class Code {
        sizeMismatch, // `got` bytes read, `expected` announced
        checksumMismatch,
        emptyPack,
    };

    Code code = Code::checksumMismatch;
    qint64 got = 0;
    qint64 expected = 0;

    static IntegrityError sizeMismatch(qint64 got, qint64 expected) { return { Code::sizeMismatch, got, expected }; }
    static IntegrityError of(Code code) { return { code, 0, 0 }; }

    QString description() const;

    friend bool operator==(const IntegrityError&, const IntegrityError&) = default;
};

} // namespace korvel
