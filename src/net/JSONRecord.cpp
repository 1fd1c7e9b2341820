/*
 * Reads typed members out of a JSON object and notes errors instead of stopping at them. A getter
 * that meets a wrong value records it and returns a default, so the caller can read everything and
 * ask ok() once. Records made by record() and records() share their parent's failure string and
 * carry their own path, so an error deep inside shows at the root with its place.
 */
#include "net/JSONRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace korvel {

JSONRecord::JSONRecord(QJsonObject object)
    : JSONRecord(std::move(object), {}, std::make_shared<QString>())
{
}

JSONRecord::JSONRecord(QJsonObject object, QString path, std::shared_ptr<QString> failure)
    : m_object(std::move(object))
    , m_path(std::move(path))
    , m_failure(std::move(failure))
{
}

std::expected<JSONRecord, QString> JSONRecord::parse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("the top level is not an object"));
    return JSONRecord(document.object());
}

QString JSONRecord::pathOf(const QString& key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void JSONRecord::fail(const QString& key, const char* what) const
{
    // Empty means no failure yet, which is what ok() tests. Writing through the shared pointer
    // lets the const getters report.
    if (m_failure->isEmpty())
        *m_failure = pathOf(key) + QStringLiteral(": ") + QLatin1StringView(what);
}

qint64 JSONRecord::integer(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined()) {
        fail(key, "missing");
        return 0;
    }
    // toInteger gives its default for anything but a whole number that fits in 64 bits; two
    // different defaults tell that apart from a real 0 or -1.
    const qint64 first = value.toInteger(0);
    // For 1.5 the two calls give 0 and -1, which differ; a real 0 gives 0 twice and passes.
    if (first != value.toInteger(-1) || !value.isDouble()) {
        fail(key, value.isNull() ? "null" : "not an integer");
        return 0;
    }
    return first;
}

QString JSONRecord::string(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isString()) {
        fail(key, value.isUndefined() ? "missing" : value.isNull() ? "null" : "not a string");
        return {};
    }
    return value.toString();
}

std::optional<QString> JSONRecord::optionalString(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        fail(key, "not a string");
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> JSONRecord::optionalBoolean(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool()) {
        fail(key, "not a boolean");
        return std::nullopt;
    }
    return value.toBool();
}

JSONRecord JSONRecord::record(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isObject())
        fail(key, value.isUndefined() ? "missing" : value.isNull() ? "null" : "not an object");
    // For a member that is no object this record is empty; its required members then fail too, but
    // the first failure stands.
    return JSONRecord(value.toObject(), pathOf(key), m_failure);
}

} // namespace korvel

namespace korvel {

QList<JSONRecord> JSONRecord::records(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isArray()) {
        // The empty list returned here looks like that of an empty array; only ok() tells them
        // apart.
        fail(key, value.isUndefined() ? "missing" : value.isNull() ? "null" : "not a list");
        return {};
    }
    QList<JSONRecord> elements;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The second element of "items" gets the path "items[1]", and a failure in its "id" reads
        // "items[1].id".
        const QString path = pathOf(key) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        if (!array[i].isObject()) {
            // Written without fail(), which would put this record's path in front a second time.
            if (m_failure->isEmpty())
                *m_failure = path + QStringLiteral(": not an object");
            // Skipping makes the list shorter than the array, so positions match only when ok()
            // holds.
            continue;
        }
        elements.append(JSONRecord(array[i].toObject(), path, m_failure));
    }
    return elements;
}

} // namespace korvel
