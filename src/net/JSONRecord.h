#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace korvel {

// Strict reader of one JSON object received from the server, member by member. A required member
// that is missing, null or of another type fails the whole record; members not asked for are
// ignored; integers are exact to 64 bits (a fraction or a value out of range fails). Read every
// member, then look at ok(): the first failure is kept, with the member's path, for diagnostics.
//
//     auto record = JSONRecord::parse(body);
//     if (!record) ...;
//     AuthUser user { .id = record->integer("id"), .email = record->string("email"), ... };
//     if (!record->ok()) ...;
class JSONRecord {
public:
    explicit JSONRecord(QJsonObject object);

    // Parses body; its top level must be an object.
    static std::expected<JSONRecord, QString> parse(const QByteArray& body);

    qint64 integer(const QString& key) const;
    QString string(const QString& key) const;
    // Missing or null gives none; any other type than a string fails.
    std::optional<QString> optionalString(const QString& key) const;
    // Missing or null gives none; any other type than true or false fails.
    std::optional<bool> optionalBoolean(const QString& key) const;
    // A required member that is itself an object; failures inside it fail this record too.
    JSONRecord record(const QString& key) const;
    // A required member that is a list of objects (it may be empty); failures inside an element
    // fail this record too.
    QList<JSONRecord> records(const QString& key) const;

    bool ok() const { return m_failure->isEmpty(); }
    // The first failure, such as "user.phone: null".
    QString failure() const { return *m_failure; }

private:
    JSONRecord(QJsonObject object, QString path, std::shared_ptr<QString> failure);
    void fail(const QString& key, const char* what) const;
    QString pathOf(const QString& key) const;

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<QString> m_failure;
};

} // namespace korvel
