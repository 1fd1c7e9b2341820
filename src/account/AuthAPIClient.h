#pragma once

#include "account/AuthResponse.h"
#include "account/RegisterResponse.h"
#include "net/RequestError.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace korvel {

class ServerConnection;

// The client of the maker's account service: each operation is one JSON POST under
// "/api/accounts", built and judged by the server conventions. It keeps nothing: the session
// stores what it returns. Values go to the server exactly as given.
class AuthAPIClient {
public:
    // The answer of the password operations; its text is not passed on.
    struct MessageResponse {
        QString message;
        static MessageResponse read(const JSONRecord& record) { return { record.string(QStringLiteral("message")) }; }
    };

    template <typename T> using Result = QCoro::Task<std::expected<T, RequestError>>;

    explicit AuthAPIClient(ServerConnection& server);

    Result<AuthResponse> login(QString email, QString password);
    // Sends "phone" and "address" only when given and not empty.
    Result<RegisterResponse> registerAccount(
        QString email, QString password, std::optional<QString> phone, std::optional<QString> address);
    Result<AuthResponse> googleLogin(QString idToken);
    Result<AuthResponse> appleLogin(QString idToken);
    Result<void> forgotPassword(QString email);
    Result<void> resetPassword(QString email, QString code, QString newPassword);
    // The only operation that sends the session token.
    Result<void> changePassword(QString token, QString currentPassword, QString newPassword);

private:
    enum class AnswerLog { withBody, statusOnlyOnSuccess };

    // POST of body to "/api/accounts" + path; the answer judged and decoded as T.
    template <typename T>
    Result<T> post(QString path, QJsonObject body, std::optional<QString> token, AnswerLog answerLog);
    Result<void> postForMessage(QString path, QJsonObject body, std::optional<QString> token);

    ServerConnection& m_server;
};

} // namespace korvel
