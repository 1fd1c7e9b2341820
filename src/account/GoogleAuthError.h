#pragma once

#include <QString>

namespace korvel {

// How a Google sign-in ended without a token, apart from failures of the listener itself and of
// the connection to the token endpoint.
struct GoogleAuthError {
    enum class Code {
        tokenExchangeFailed, // Google refused the sign-in or the code; `message` says why
        listenerFailed,
        invalidAuthURL,
        userCancelled,
        stateMismatch,
        timedOut,
    };
    Code code = Code::tokenExchangeFailed;
    QString message; // tokenExchangeFailed only

    static GoogleAuthError tokenExchangeFailed(QString message)
    {
        return { Code::tokenExchangeFailed, std::move(message) };
    }
    static GoogleAuthError listenerFailed() { return { Code::listenerFailed, {} }; }
    static GoogleAuthError invalidAuthURL() { return { Code::invalidAuthURL, {} }; }
    static GoogleAuthError userCancelled() { return { Code::userCancelled, {} }; }
    static GoogleAuthError stateMismatch() { return { Code::stateMismatch, {} }; }
    static GoogleAuthError timedOut() { return { Code::timedOut, {} }; }

    QString description() const;

    friend bool operator==(const GoogleAuthError&, const GoogleAuthError&) = default;
};

} // namespace korvel
