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

std::optional<QString> SessionTokenStore::unstoredToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_unstoredToken;
}

void SessionTokenStore::setUnstoredToken(std::optional<QString> token)
{
    QMutexLocker lock(&m_mutex);
    m_unstoredToken = std::move(token);
}

quint64 SessionTokenStore::begin(std::optional<QString> token)
{
    QMutexLocker lock(&m_mutex);
    m_latestIsClear = !token;
    m_unstoredToken = std::move(token);
    return ++m_generation;
}

bool SessionTokenStore::endSave(quint64 generation, bool stored)
{
    QMutexLocker lock(&m_mutex);
    if (generation != m_generation)
        return false;
    // The keyring has it: from now on it is read from there.
    if (stored)
        m_unstoredToken.reset();
    return true;
}

bool SessionTokenStore::clearedSince(quint64 generation) const
{
    QMutexLocker lock(&m_mutex);
    return generation != m_generation && m_latestIsClear;
}

QCoro::Task<std::optional<QString>> SessionTokenStore::currentToken()
{
    if (auto token = unstoredToken())
        co_return token;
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
        setUnstoredToken(*legacy);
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
    if (endSave(generation, written.has_value()) || !written || !clearedSince(generation))
        co_return;
    // Signed out while the keyring took the token: its removal may have reached the keyring first.
    const auto removed = co_await m_keychain.remove(keychainKeyName);
    if (!removed)
        log::tagged(
            "Keychain", QStringLiteral("the session token cannot be removed: %1").arg(removed.error().description()));
}

QCoro::Task<> SessionTokenStore::clear()
{
    begin(std::nullopt);
    const auto removed = co_await m_keychain.remove(keychainKeyName);
    if (!removed)
        log::tagged(
            "Keychain", QStringLiteral("the session token cannot be removed: %1").arg(removed.error().description()));
    removeLegacyToken();
}

} // namespace korvel
