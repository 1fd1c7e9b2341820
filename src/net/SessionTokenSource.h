#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// Where a client of the maker's server reads the signed-in session's token. The account keeps the
// token; the clients beside and below it (the firmware downloads) see only this.
class SessionTokenSource {
public:
    virtual ~SessionTokenSource() = default;

    // None while signed out.
    virtual QCoro::Task<std::optional<QString>> currentToken() = 0;
};

} // namespace korvel
