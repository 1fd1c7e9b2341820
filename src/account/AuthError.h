#pragma once

#include "net/RequestError.h"

#include <QString>

#include <variant>

namespace korvel {

// The errors the signed-in session raises itself (only its password change does).
struct AuthError {
    enum class Code {
        missingToken, // no session token is stored
        incorrectCurrentPassword, // the server refused the current password
    };
    Code code = Code::missingToken;

    static AuthError missingToken() { return { Code::missingToken }; }
    static AuthError incorrectCurrentPassword() { return { Code::incorrectCurrentPassword }; }

    QString description() const;

    friend bool operator==(const AuthError&, const AuthError&) = default;
};

// What the password change fails with: the session's own error, or the request's error unchanged.
class AuthFailure {
public:
    AuthFailure(AuthError error)
        : m_error(error)
    {
    }
    AuthFailure(RequestError error)
        : m_error(std::move(error))
    {
    }

    const AuthError* auth() const { return std::get_if<AuthError>(&m_error); }
    const RequestError* request() const { return std::get_if<RequestError>(&m_error); }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const AuthFailure&, const AuthFailure&) = default;

private:
    std::variant<AuthError, RequestError> m_error;
};

} // namespace korvel
