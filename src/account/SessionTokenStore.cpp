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
    const auto written = co_await m_keychain.write(keychainKeyName, token);
    if (written) {
        setUnstoredToken(std::nullopt);
    } else {
        log::tagged("Keychain",
            QStringLiteral("the session token cannot be stored, it lasts for this run only: %1")
                .arg(written.error().description()));
        setUnstoredToken(token);
    }
    removeLegacyToken();
}

QCoro::Task<> SessionTokenStore::clear()
{
    setUnstoredToken(std::nullopt);
    const auto removed = co_await m_keychain.remove(keychainKeyName);
    if (!removed)
        log::tagged(
            "Keychain", QStringLiteral("the session token cannot be removed: %1").arg(removed.error().description()));
    removeLegacyToken();
}

} // namespace korvel
