#pragma once

#include "account/AuthUser.h"

namespace korvel {

// The answer of a sign-in: the session token and the account.
struct AuthResponse {
    QString token;
    AuthUser user;

    static AuthResponse read(const JSONRecord& record)
    {
        return { record.string(QStringLiteral("token")), AuthUser::read(record.record(QStringLiteral("user"))) };
    }

    friend bool operator==(const AuthResponse&, const AuthResponse&) = default;
};

} // namespace korvel
