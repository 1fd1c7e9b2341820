#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace korvel::maker {

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string phone;
    std::string address;
    std::string createdAt; // ISO 8601, UTC
};

// The server's accounts, sessions and reset codes in one SQLite file (or in memory). Every
// statement is fixed and takes its values bound; passwords are kept salted and hashed, session
// tokens and reset codes only as their SHA-256. An account is found by its e-mail identity
// (emailIdentity()): an address that has none names no account. Safe across threads.
class AccountStore {
public:
    // The time the store goes by; tests give one they can move.
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // A reset code lasts this long.
    static constexpr std::chrono::seconds resetCodeValidity = std::chrono::minutes(15);
    // At most one new code per account a minute and five an hour.
    static constexpr int resetCodesPerHour = 5;
    // Wrong codes count per account, whichever code was current: after five in an hour, no code
    // is taken until the first of them is an hour old.
    static constexpr int wrongResetCodesPerHour = 5;

    // databasePath empty: an in-memory database, gone with the store. Throws std::runtime_error
    // when the file cannot be opened or set up. clock empty: the system's.
    AccountStore(const std::string& databasePath, int passwordIterations, Clock clock = {});
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // None when an account with the same e-mail identity exists, or the address has none.
    std::optional<Account> create(
        const std::string& email, const std::string& password, const std::string& phone, const std::string& address);
    std::optional<Account> findByEmail(const std::string& email);
    // The account when the password matches.
    std::optional<Account> authenticate(const std::string& email, const std::string& password);
    bool passwordMatches(std::int64_t accountId, const std::string& password);
    void setPassword(std::int64_t accountId, const std::string& password);

    // A new random session token for the account.
    std::string openSession(std::int64_t accountId);
    std::optional<Account> accountForToken(const std::string& token);
    void closeSessions(std::int64_t accountId);

    // A new six-digit reset code, replacing an earlier one, valid for resetCodeValidity; none when
    // the account has had its codes for the minute or the hour (an earlier code stays valid).
    std::optional<std::string> newResetCode(std::int64_t accountId);
    // True once for the current code while it is valid and the account has not had too many wrong
    // codes; every other code counts as wrong.
    bool consumeResetCode(std::int64_t accountId, const std::string& code);

private:
    void execute(const char* sql);
    std::optional<Account> accountWhere(const char* sql, const std::string& value);

    std::int64_t now() const;
    void addEmailIdentities();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    int m_iterations;
    Clock m_clock;
};

} // namespace korvel::maker
