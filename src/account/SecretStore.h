#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace korvel {

// Why the secret store could not be used: it is absent (no keyring service), or it refused (locked,
// denied by the user). The text is the store's own and never holds a secret.
struct SecretStoreError {
    enum class Code { unavailable, refused };
    Code code = Code::unavailable;
    QString message;

    static SecretStoreError unavailable(QString message) { return { Code::unavailable, std::move(message) }; }
    static SecretStoreError refused(QString message) { return { Code::refused, std::move(message) }; }

    QString description() const { return message; }
    friend bool operator==(const SecretStoreError&, const SecretStoreError&) = default;
};

// The user's store of secrets (the desktop keyring), one text per key. Calls run on the calling
// thread's event loop and keep nothing in memory.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored text, or none when the key has no entry.
    virtual QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> read(QString key) = 0;
    // Adds the entry, or replaces it.
    virtual QCoro::Task<std::expected<void, SecretStoreError>> write(QString key, QString value) = 0;
    // Deletes the entry; no entry is no error.
    virtual QCoro::Task<std::expected<void, SecretStoreError>> remove(QString key) = 0;
};

} // namespace korvel
