/*
 * Turns an account into JSON and back, both for the server's answers and for the bytes kept in the
 * settings. Reading does not fail by itself: the record remembers what went wrong, so the caller
 * of read() must ask the record afterwards, as fromJsonBytes() does.
 */
#include "account/AuthUser.h"

#include <QJsonDocument>

namespace korvel {

AuthUser AuthUser::read(const JSONRecord& record)
{
    return AuthUser {
        .id = record.integer(QStringLiteral("id")),
        .email = record.string(QStringLiteral("email")),
        .phone = record.string(QStringLiteral("phone")),
        .address = record.string(QStringLiteral("address")),
        .createdAt = record.optionalString(QStringLiteral("created_at")),
    };
}

QJsonObject AuthUser::toJson() const
{
    QJsonObject object {
        { QStringLiteral("id"), id },
        { QStringLiteral("email"), email },
        { QStringLiteral("phone"), phone },
        { QStringLiteral("address"), address },
    };
    // Left out rather than written empty, so an absent date and an empty one stay distinct.
    if (createdAt)
        object.insert(QStringLiteral("created_at"), *createdAt);
    return object;
}

std::expected<AuthUser, QString> AuthUser::fromJsonBytes(const QByteArray& bytes)
{
    const auto record = JSONRecord::parse(bytes);
    if (!record)
        return std::unexpected(record.error());
    AuthUser user = read(*record);
    // Checked only after read(), since the members are looked up there.
    if (!record->ok())
        return std::unexpected(record->failure());
    return user;
}

QByteArray AuthUser::toJsonBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

} // namespace korvel
