#include "net/ServerMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel {

namespace {

// The list's strings when every element is one; none otherwise.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings << element.toString();
    }
    return strings;
}

} // namespace

std::optional<QString> extractServerMessage(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    if (const auto nonField = stringList(object.value(QLatin1StringView("non_field_errors")))) {
        if (nonField->isEmpty())
            return std::nullopt;
        return nonField->first();
    }
    if (const QJsonValue text = object.value(QLatin1StringView("error")); text.isString())
        return text.toString();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->isString())
            return it->toString();
        if (const auto list = stringList(*it); list && !list->isEmpty())
            return list->first();
    }
    return std::nullopt;
}

std::optional<QString> detailOfStringObject(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    const QJsonValue detail = object.value(QLatin1StringView("detail"));
    return detail.isString() ? std::optional<QString>(detail.toString()) : std::nullopt;
}

QString requestFailedText(int status)
{
    return QStringLiteral("Request failed (%1).").arg(status);
}

} // namespace korvel
