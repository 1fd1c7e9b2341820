#pragma once

#include <QString>

namespace korvel {

// How an Apple sign-in in the browser ended without a token. The numbers are part of the text
// shown for the error.
struct AppleWebSignInError {
    enum class Code {
        listenerFailed = 0, // the listener is ready but has no port
        invalidAuthURL = 1, // the authorisation address cannot be formed
        timedOut = 2, // no result within 300 seconds of the listener's start
        userCancelled = 3, // the cancel handler was called
    };
    Code code = Code::listenerFailed;

    static AppleWebSignInError listenerFailed() { return { Code::listenerFailed }; }
    static AppleWebSignInError invalidAuthURL() { return { Code::invalidAuthURL }; }
    static AppleWebSignInError timedOut() { return { Code::timedOut }; }
    static AppleWebSignInError userCancelled() { return { Code::userCancelled }; }

    int number() const { return static_cast<int>(code); }
    // The type has no texts of its own: this is the generic text of an error, naming the type and
    // the case number.
    QString description() const;

    friend bool operator==(const AppleWebSignInError&, const AppleWebSignInError&) = default;
};

} // namespace korvel
