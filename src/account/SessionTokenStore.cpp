#include "account/SessionTokenStore.h"

#include "core/Log.h"

#include <QSettings>

namespace korvel {

namespace {

const QString keychainKeyName = QLatin1StringView(SessionTokenStore::keychainKey);

std::optional<QString> legacyToken()
{
    const QVariant value = QSettings().value(QLatin1StringView(SessionTokenStore::legacyTokenKey));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void removeLegacyToken()
{
    QSettings().remove(QLatin1StringView(SessionTokenStore::legacyTokenKey));
}

} // namespace

SessionTokenStore::SessionTokenStore(SecretStore& keychain)
    : m_keychain(keychain)
{
}

std::optional<std::optional<QString>> SessionTokenStore::heldToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_held;
}

void SessionTokenStore::holdToken(std::optional<QString> token)
{
    QMutexLocker lock(&m_mutex);
    m_held = std::move(token);
}

quint64 SessionTokenStore::begin(std::optional<QString> token)
{
    QMutexLocker lock(&m_mutex);
    m_latestIsClear = !token;
    m_latestStoredEarly = false;
    m_held = std::move(token);
    return ++m_generation;
}

bool SessionTokenStore::end(quint64 generation, bool done)
{
    QMutexLocker lock(&m_mutex);
    if (generation != m_generation)
        return false;
    if (!done)
        return true;
    // The keyring has it: from now on it is read from there, unless a removal asked for before it
    // may still reach the keyring after it.
    if (m_removalsUnderWay > 0)
        m_latestStoredEarly = true;
    else
        m_held.reset();
    return true;
}

bool SessionTokenStore::clearedSince(quint64 generation) const
{
    QMutexLocker lock(&m_mutex);
    return generation != m_generation && m_latestIsClear;
}

QCoro::Task<std::optional<QString>> SessionTokenStore::currentToken()
{
    if (auto held = heldToken())
        co_return *held;
    const auto stored = co_await m_keychain.read(keychainKeyName);
    if (stored && *stored)
        co_return **stored;
    if (!stored)
        log::tagged(
            "Keychain", QStringLiteral("the session token cannot be read: %1").arg(stored.error().description()));

    const auto legacy = legacyToken();
    if (!legacy)
        co_return std::nullopt;
    const auto moved = co_await m_keychain.write(keychainKeyName, *legacy);
    removeLegacyToken();
    if (!moved)
        holdToken(*legacy);
    co_return legacy;
}

QCoro::Task<> SessionTokenStore::save(QString token)
{
    const quint64 generation = begin(token);
    removeLegacyToken();
    const auto written = co_await m_keychain.write(keychainKeyName, token);
    if (!written)
        log::tagged("Keychain",
            QStringLiteral("the session token cannot be stored, it lasts for this run only: %1")
                .arg(written.error().description()));
    if (end(generation, written.has_value()) || !written || !clearedSince(generation))
        co_return;
    // Signed out while the keyring took the token: its removal may have reached the keyring first.
    co_await removeFromKeyring();
}

QCoro::Task<> SessionTokenStore::clear()
{
    // Held for the rest of the run, not only until the keyring has answered: a save still under
    // way may land after this removal, and removes its token again only once it has.
    begin(std::nullopt);
    removeLegacyToken();
    co_await removeFromKeyring();
}

QCoro::Task<> SessionTokenStore::removeFromKeyring()
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_removalsUnderWay;
    }
    const auto removed = co_await m_keychain.remove(keychainKeyName);
    if (!removed)
        log::tagged(
            "Keychain", QStringLiteral("the session token cannot be removed: %1").arg(removed.error().description()));

    // A sign-in after the sign-out stored its token before this removal reached the keyring: the
    // removal may have taken it, so the token is stored again.
    std::optional<QString> again;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        --m_removalsUnderWay;
        if (m_latestStoredEarly && m_removalsUnderWay == 0 && m_held && *m_held) {
            m_latestStoredEarly = false;
            again = **m_held;
            generation = m_generation;
        }
    }
    if (!again)
        co_return;
    const auto written = co_await m_keychain.write(keychainKeyName, *again);
    if (!written)
        log::tagged("Keychain",
            QStringLiteral("the session token cannot be stored, it lasts for this run only: %1")
                .arg(written.error().description()));
    end(generation, written.has_value());
}

} // namespace korvel
