#pragma once

#include "account/SecretStore.h"
#include "core/ReplySlot.h"

#include <QMap>

namespace korvel::test {

// The user's keyring as a map, answering at once. `refuses` makes every call fail as a locked or
// denied keyring does; `holdsReads` keeps a read waiting until answerHeldRead(), as a slow keyring
// does.
class MemorySecretStore final : public SecretStore {
public:
    QMap<QString, QString> entries;
    bool refuses = false;
    bool holdsReads = false;

    bool isReadHeld() const { return m_heldRead.isWaiting(); }
    void answerHeldRead()
    {
        holdsReads = false;
        m_heldRead.resolve(true);
    }

    QCoro::Task<std::expected<std::optional<QString>, SecretStoreError>> read(QString key) override
    {
        if (holdsReads) {
            auto answered = m_heldRead.arm();
            co_await answered;
        }
        if (refuses)
            co_return std::unexpected(refusal());
        const auto it = entries.constFind(key);
        co_return it == entries.cend() ? std::optional<QString>() : std::optional<QString>(*it);
    }
    QCoro::Task<std::expected<void, SecretStoreError>> write(QString key, QString value) override
    {
        if (refuses)
            co_return std::unexpected(refusal());
        entries.insert(key, value);
        co_return {};
    }
    QCoro::Task<std::expected<void, SecretStoreError>> remove(QString key) override
    {
        if (refuses)
            co_return std::unexpected(refusal());
        entries.remove(key);
        co_return {};
    }

private:
    ReplySlot<bool> m_heldRead;
    static SecretStoreError refusal() { return SecretStoreError::refused(QStringLiteral("The keyring is locked.")); }
};

} // namespace korvel::test
