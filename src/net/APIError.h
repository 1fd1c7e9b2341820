#pragma once

#include <QString>

namespace korvel {

// How an answer of the maker's server failed a request. A transport failure is not one of these:
// it stays a TransportError.
struct APIError {
    enum class Code {
        httpError, // the server answered with status 400 or above
        decodingError, // a success answer's body is not the expected record
        invalidResponse, // not an HTTP answer, or no request address could be formed
    };

    Code code = Code::invalidResponse;
    int status = 0; // httpError only
    // httpError: the server's text, shown as it is (cut to a length a person reads). decodingError:
    // what the decoder found (for diagnostics; never shown).
    QString message;

    static APIError httpError(int status, QString message);
    static APIError decodingError(QString detail = {}) { return { Code::decodingError, 0, std::move(detail) }; }
    static APIError invalidResponse() { return { Code::invalidResponse, 0, {} }; }

    bool isHttpStatus(int s) const { return code == Code::httpError && status == s; }

    // The user-facing text. The two fixed texts are shown as written, not translated.
    QString description() const;

    friend bool operator==(const APIError&, const APIError&) = default;
};

} // namespace korvel
