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
// A keyring that is absent or refuses counts as holding no token. A saved token is the one read
// from the moment save() is called: it is held in memory until the keyring has taken it, so that
// nobody waits for a slow keyring; one the keyring refuses (or never answers) stays in memory for
// this run only (the user stays signed in until Korvel ends) and is never written anywhere in
// plain text. A token that earlier versions kept in the settings under
// "auth_token" is moved into the keyring on the first read, and the settings key is removed even
// when the keyring does not take it.
class SessionTokenStore : public SessionTokenSource {
public:
    static constexpr const char* keychainKey = "session-token";
    static constexpr const char* legacyTokenKey = "auth_token";

    explicit SessionTokenStore(SecretStore& keychain);

    QCoro::Task<std::optional<QString>> currentToken() override;
    // The token is current when the call returns its task; the task ends once the keyring has
    // answered (or given up).
    QCoro::Task<> save(QString token);
    // No token is current when the call returns its task; the task ends once the keyring has
    // answered.
    QCoro::Task<> clear();

private:
    std::optional<QString> unstoredToken() const;
    void setUnstoredToken(std::optional<QString> token);
    // Starts a save (a token) or a clear (none): sets the token held in memory and returns the
    // change's number, which tells whether a later change came while the keyring worked.
    quint64 begin(std::optional<QString> token);
    // Ends the save numbered generation; false when a later change has come since.
    bool endSave(quint64 generation, bool stored);
    bool clearedSince(quint64 generation) const;

    SecretStore& m_keychain;
    mutable QMutex m_mutex;
    // Until the keyring has the latest saved token, and for good when it refused it.
    std::optional<QString> m_unstoredToken;
    quint64 m_generation = 0;
    bool m_latestIsClear = false;
};

} // namespace korvel
