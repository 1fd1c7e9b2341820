/*
 * Draws a short text for the user out of a server's answer. extractServerMessage searches a JSON
 * object by a fixed priority of keys, while detailOfStringObject accepts one strict shape; both
 * give nothing for a body that is not a JSON object. readableServerText limits a text in length
 * and lines, and requestFailedText needs only the status.
 */
#include "net/ServerMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel {

namespace {

// The list's strings when every element is one; none otherwise.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    // An empty array gives an empty list, not nullopt, and extractServerMessage treats the two
    // differently.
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
        // An empty list ends the whole search without a look at other keys, whereas a list with a
        // non-string element counts as absent and the search goes on.
        if (nonField->isEmpty())
            return std::nullopt;
        return nonField->first();
    }
    if (const QJsonValue text = object.value(QLatin1StringView("error")); text.isString())
        return text.toString();
    // QJsonObject iterates in key order, not in the order of the body: {"b":"x","a":["y"]} gives
    // "y".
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
        // One value of another type rules out the whole object: {"detail":"x","code":5} gives
        // nothing.
        if (!it.value().isString())
            return std::nullopt;
    }
    const QJsonValue detail = object.value(QLatin1StringView("detail"));
    return detail.isString() ? std::optional<QString>(detail.toString()) : std::nullopt;
}

QString readableServerText(QString text)
{
    qsizetype end = std::min(text.size(), readableServerTextLength);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        // The newline that would begin one line too many becomes the cut and is dropped itself:
        // with a limit of 3, "a\nb\nc\nd" keeps "a\nb\nc".
        if (text.at(i) == u'\n' && ++lines > readableServerTextLines) {
            end = i;
            break;
        }
    }
    // A text within both limits comes back unchanged; a cut one gains an ellipsis on top of the
    // length limit.
    if (end == text.size())
        return text;
    // A character outside the basic plane is not split in two.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    text.append(u'…');
    return text;
}

QString requestFailedText(int status)
{
    return QStringLiteral("Request failed (%1).").arg(status);
}

} // namespace korvel
