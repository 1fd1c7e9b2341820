#pragma once

#include "account/SecretStore.h"
#include "net/SessionTokenSource.h"

#include <QMutex>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// The signed-in session's token, kept in the user's keyring. One instance serves the whole run;
// every read asks the keyring again, so a save or a clear is seen by the next reader.
//
// A keyring that is absent or refuses counts as holding no token. A token saved while it refuses
// is kept in memory for this run only (the user stays signed in until Korvel ends) and is never
// written anywhere in plain text. A token that earlier versions kept in the settings under
// "auth_token" is moved into the keyring on the first read, and the settings key is removed even
// when the keyring does not take it.
class SessionTokenStore : public SessionTokenSource {
public:
    static constexpr const char* keychainKey = "session-token";
    static constexpr const char* legacyTokenKey = "auth_token";

    explicit SessionTokenStore(SecretStore& keychain);

    QCoro::Task<std::optional<QString>> currentToken() override;
    QCoro::Task<> save(QString token);
    QCoro::Task<> clear();

private:
    std::optional<QString> unstoredToken() const;
    void setUnstoredToken(std::optional<QString> token);

    SecretStore& m_keychain;
    mutable QMutex m_mutex;
    std::optional<QString> m_unstoredToken; // only while the keyring refused the latest save
};

} // namespace korvel
