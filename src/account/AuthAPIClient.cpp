/*
 * Sends the account requests to the server as JSON and turns each answer into a typed record or a
 * RequestError. The public calls only choose a path, a body, a token and how much to log; they all
 * end in post, which sends, logs, checks the status and decodes, in that order. Calls whose answer
 * is just a message go through postForMessage, which reports success or failure alone.
 */
#include "account/AuthAPIClient.h"

#include "core/Log.h"
#include "net/ServerConnection.h"
#include "net/ServerMessage.h"

namespace korvel {

namespace {

// Joined directly to paths that begin and end with a slash: "/login/" gives
// "/api/accounts/login/".
const QString accountsPath = QStringLiteral("/api/accounts");

} // namespace

AuthAPIClient::AuthAPIClient(ServerConnection& server)
    : m_server(server)
{
}

// T needs a static read that takes a JSONRecord. The arguments are taken by value, so the
// coroutine keeps its own copies while it waits; the client itself must outlive the task.
template <typename T>
AuthAPIClient::Result<T> AuthAPIClient::post(
    QString path, QJsonObject body, std::optional<QString> token, AnswerLog answerLog)
{
    auto sending = m_server.postJson(accountsPath + path, std::move(body), std::move(token));
    const auto answer = co_await std::move(sending);
    // A request that got no answer passes its error on unchanged and writes no log line here.
    if (!answer)
        co_return std::unexpected(answer.error());

    // Anything below 400 counts as success, so a 302 would go on to be decoded as JSON.
    const bool success = answer->status < 400;
    // A successful sign-in's body holds the session token: its line ends at the status.
    QString line = path + QStringLiteral(" → HTTP ") + QString::number(answer->status);
    // With statusOnlyOnSuccess a 200 logs "/login/ → HTTP 200", while a 401 also logs its body,
    // which helps explain the refusal.
    if (!(success && answerLog == AnswerLog::statusOnlyOnSuccess))
        line += QStringLiteral(": ") + log::bodyText(answer->body, QStringLiteral("<non-utf8>"));
    log::tagged("AuthAPI", line);

    if (!success) {
        // The server's own message is preferred; without one the text is made from the status.
        const auto message = extractServerMessage(answer->body);
        co_return std::unexpected(
            RequestError(APIError::httpError(answer->status, message.value_or(requestFailedText(answer->status)))));
    }
    const auto record = JSONRecord::parse(answer->body);
    if (!record)
        co_return std::unexpected(RequestError(APIError::decodingError(record.error())));
    T result = T::read(*record);
    // read returns a T even when a field is bad and leaves the failure in the record, so this
    // check must come after read and before the result is used.
    if (!record->ok())
        co_return std::unexpected(RequestError(APIError::decodingError(record->failure())));
    co_return result;
}

// The answer is still decoded as a MessageResponse, so a successful status with an unreadable body
// is an error. The message itself is dropped.
AuthAPIClient::Result<void> AuthAPIClient::postForMessage(QString path, QJsonObject body, std::optional<QString> token)
{
    auto posting = post<MessageResponse>(std::move(path), std::move(body), std::move(token), AnswerLog::withBody);
    const auto answer = co_await std::move(posting);
    if (!answer)
        co_return std::unexpected(answer.error());
    co_return {};
}

// Not a coroutine itself: it returns post's task, which already owns the body.
AuthAPIClient::Result<AuthResponse> AuthAPIClient::login(QString email, QString password)
{
    return post<AuthResponse>(QStringLiteral("/login/"),
        { { QStringLiteral("email"), email }, { QStringLiteral("password"), password } }, std::nullopt,
        AnswerLog::statusOnlyOnSuccess);
}

AuthAPIClient::Result<RegisterResponse> AuthAPIClient::registerAccount(
    QString email, QString password, std::optional<QString> phone, std::optional<QString> address)
{
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), password } };
    // A missing value and an empty one are treated alike: the key is left out of the body instead
    // of being sent empty.
    if (phone && !phone->isEmpty())
        body.insert(QStringLiteral("phone"), *phone);
    if (address && !address->isEmpty())
        body.insert(QStringLiteral("address"), *address);
    return post<RegisterResponse>(QStringLiteral("/register/"), std::move(body), std::nullopt, AnswerLog::withBody);
}

AuthAPIClient::Result<AuthResponse> AuthAPIClient::googleLogin(QString idToken)
{
    // This route takes the token under "credential", while the Apple one takes it under
    // "id_token".
    return post<AuthResponse>(QStringLiteral("/google/"), { { QStringLiteral("credential"), idToken } }, std::nullopt,
        AnswerLog::statusOnlyOnSuccess);
}

AuthAPIClient::Result<AuthResponse> AuthAPIClient::appleLogin(QString idToken)
{
    return post<AuthResponse>(QStringLiteral("/apple/"), { { QStringLiteral("id_token"), idToken } }, std::nullopt,
        AnswerLog::statusOnlyOnSuccess);
}

AuthAPIClient::Result<void> AuthAPIClient::forgotPassword(QString email)
{
    return postForMessage(QStringLiteral("/forgot-password/"), { { QStringLiteral("email"), email } }, std::nullopt);
}

AuthAPIClient::Result<void> AuthAPIClient::resetPassword(QString email, QString code, QString newPassword)
{
    return postForMessage(QStringLiteral("/reset-password/"),
        { { QStringLiteral("email"), email }, { QStringLiteral("code"), code },
            { QStringLiteral("new_password"), newPassword } },
        std::nullopt);
}

// The only call here that passes a session token; the others send std::nullopt.
AuthAPIClient::Result<void> AuthAPIClient::changePassword(QString token, QString currentPassword, QString newPassword)
{
    return postForMessage(QStringLiteral("/change-password/"),
        { { QStringLiteral("current_password"), currentPassword }, { QStringLiteral("new_password"), newPassword } },
        token);
}

} // namespace korvel
