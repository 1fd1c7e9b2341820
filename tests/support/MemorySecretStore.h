#pragma once

#include "account/SecretStore.h"
#include "core/ReplySlot.h"

#include <QMap>

namespace korvel::test {

// The user's keyring as a map, answering at once. `refuses` makes every call fail as a locked or
// denied keyring does; `holdsReads` keeps a read waiting until answerHeldRead(), `holdsWrites` a
// write until answerHeldWrite() and `holdsRemoves` a removal until answerHeldRemove(), as a slow
// keyring does (one waiting on its unlock prompt). A held write takes its entry, and a held removal
// drops it, only when answered.
class MemorySecretStore final : public SecretStore {
public:
    QMap<QString, QString> entries;
    bool refuses = false;
    bool holdsReads = false;
    bool holdsWrites = false;
    bool holdsRemoves = false;
    int writesTaken = 0; // writes that reached the map
    int removesTaken = 0; // removals that reached the map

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
    bool isWriteHeld() const { return m_heldWrite.isWaiting(); }
    void answerHeldWrite()
    {
        holdsWrites = false;
        m_heldWrite.resolve(true);
    }

    QCoro::Task<std::expected<void, SecretStoreError>> write(QString key, QString value) override
    {
        if (holdsWrites) {
            auto answered = m_heldWrite.arm();
            co_await answered;
        }
        if (refuses)
            co_return std::unexpected(refusal());
        entries.insert(key, value);
        ++writesTaken;
        co_return {};
    }
    bool isRemoveHeld() const { return m_heldRemove.isWaiting(); }
    void answerHeldRemove()
    {
        holdsRemoves = false;
        m_heldRemove.resolve(true);
    }
    QCoro::Task<std::expected<void, SecretStoreError>> remove(QString key) override
    {
        if (holdsRemoves) {
            auto answered = m_heldRemove.arm();
            co_await answered;
        }
        if (refuses)
            co_return std::unexpected(refusal());
        entries.remove(key);
        ++removesTaken;
        co_return {};
    }

private:
    ReplySlot<bool> m_heldRead;
    ReplySlot<bool> m_heldWrite;
    ReplySlot<bool> m_heldRemove;
    static SecretStoreError refusal() { return SecretStoreError::refused(QStringLiteral("The keyring is locked.")); }
};

} // namespace korvel::test
