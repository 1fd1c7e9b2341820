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
// plain text. A clear likewise holds for everyone from the moment clear() is called: no token is
// read from then on until the next save, whenever (or whether) the keyring removes it. A token
// that earlier versions kept in the settings under "auth_token" is moved into the keyring on the
// first read, and the settings key is removed even when the keyring does not take it.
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
    // The token held in memory (none inside: cleared) while the keyring has not taken the latest
    // save, or since a clear; none when the keyring is to be read.
    std::optional<std::optional<QString>> heldToken() const;
    void holdToken(std::optional<QString> token);
    // Starts a save (a token) or a clear (none): holds the change in memory and returns its
    // number, which tells whether a later change came while the keyring worked.
    quint64 begin(std::optional<QString> token);
    // Ends the change numbered generation, which the keyring took when done; false when a later
    // change has come since.
    bool end(quint64 generation, bool done);
    bool clearedSince(quint64 generation) const;
    // Removes the token from the keyring; stores the latest token again when a save landed while
    // the removal was under way.
    QCoro::Task<> removeFromKeyring();

    SecretStore& m_keychain;
    mutable QMutex m_mutex;
    // Until the keyring has the latest saved token (for good when it refused it), or since a clear.
    std::optional<std::optional<QString>> m_held;
    quint64 m_generation = 0;
    bool m_latestIsClear = false;
    int m_removalsUnderWay = 0;
    // The latest save reached the keyring while a removal was under way: it stays held until it
    // has been stored again after the removal.
    bool m_latestStoredEarly = false;
};

} // namespace korvel
