#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>

namespace httplib {
struct Response;
}

namespace korvel::maker {

struct Account;

// JSON of the server's answers, through Qt's JSON classes.
std::optional<QJsonObject> parseObject(const std::string& body);
void respond(httplib::Response& response, int status, const QJsonObject& body);
// {"detail": text}, the form of an error that belongs to no field.
void respondDetail(httplib::Response& response, int status, const char* text);
QJsonObject accountJson(const Account& account);
QString qt(const std::string& text);
std::string utf8(const QString& text);

} // namespace korvel::maker
