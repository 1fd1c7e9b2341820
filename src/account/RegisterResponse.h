#pragma once

#include "account/AuthUser.h"

namespace korvel {

// The answer of a sign-up: the server's message and the new account.
struct RegisterResponse {
    QString message;
    AuthUser user;

    static RegisterResponse read(const JSONRecord& record)
    {
        return { record.string(QStringLiteral("message")), AuthUser::read(record.record(QStringLiteral("user"))) };
    }

    friend bool operator==(const RegisterResponse&, const RegisterResponse&) = default;
};

} // namespace korvel
