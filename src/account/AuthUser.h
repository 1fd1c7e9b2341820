#pragma once

#include "net/JSONRecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <expected>
#include <optional>

namespace korvel {

// The signed-in user's account as the account service last sent it.
struct AuthUser {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString address MEMBER address)
    // Empty when the server sent none.
    Q_PROPERTY(QString createdAt READ createdAtText)

public:
    qint64 id = 0;
    QString email;
    QString phone; // may be empty
    QString address; // may be empty
    std::optional<QString> createdAt;

    QString createdAtText() const { return createdAt.value_or(QString()); }

    // Reads the members "id", "email", "phone", "address" (all required) and "created_at".
    static AuthUser read(const JSONRecord& record);
    // The same members, "created_at" only when present.
    QJsonObject toJson() const;
    // Stored form: the JSON object's bytes. Fails when the bytes are not such a record.
    static std::expected<AuthUser, QString> fromJsonBytes(const QByteArray& bytes);
    QByteArray toJsonBytes() const;

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::AuthUser)
