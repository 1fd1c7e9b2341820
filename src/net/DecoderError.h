#pragma once

#include <QString>

namespace korvel {

// A success answer whose body the strict decoder could not read as the expected record, for the
// clients that pass on the decoder's own finding instead of APIError's fixed decoding text.
struct DecoderError {
    QString detail; // what the decoder found, such as "created_at: missing"

    QString description() const { return QStringLiteral("The server’s answer could not be read: %1.").arg(detail); }

    friend bool operator==(const DecoderError&, const DecoderError&) = default;
};

} // namespace korvel
