/*
 * Converts between the server's UTF-8 std::string data and Qt's JSON types, and writes JSON
 * answers. Error answers from respondDetail go through respond, so both share one content type and
 * compact form.
 */
#include "maker-server/ServerJSON.h"

#include "maker-server/AccountStore.h"

#include <QJsonDocument>

#include <httplib.h>

namespace korvel::maker {

// The explicit length keeps text after an embedded NUL.
QString qt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::optional<QJsonObject> parseObject(const std::string& body)
{
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(body.data(), static_cast<qsizetype>(body.size())), &error);
    // Valid JSON that is not an object, such as "[1]", is refused like a syntax error; "{}" gives
    // an empty object, not none.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void respond(httplib::Response& response, int status, const QJsonObject& body)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

void respondDetail(httplib::Response& response, int status, const char* text)
{
    respond(response, status, { { QStringLiteral("detail"), QString::fromUtf8(text) } });
}

// Fields are listed one by one, so a new Account member stays out of the answers until it is added
// here.
QJsonObject accountJson(const Account& account)
{
    return {
        { QStringLiteral("id"), static_cast<qint64>(account.id) },
        { QStringLiteral("email"), qt(account.email) },
        { QStringLiteral("phone"), qt(account.phone) },
        { QStringLiteral("address"), qt(account.address) },
        { QStringLiteral("created_at"), qt(account.createdAt) },
    };
}

} // namespace korvel::maker
