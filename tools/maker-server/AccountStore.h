#pragma once

#include <chrono>
#include <cstdint>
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
// tokens and reset codes only as their SHA-256. Safe across threads.
class AccountStore {
public:
    // databasePath empty: an in-memory database, gone with the store. Throws std::runtime_error
    // when the file cannot be opened or set up.
    AccountStore(const std::string& databasePath, int passwordIterations);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // None when an account with this e-mail (compared without case) exists.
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

    // A new six-digit reset code, replacing an earlier one; valid for `validity`.
    std::string newResetCode(std::int64_t accountId, std::chrono::seconds validity);
    // True once for a matching code that has not expired; five wrong tries end the code.
    bool consumeResetCode(std::int64_t accountId, const std::string& code);

private:
    void execute(const char* sql);
    std::optional<Account> accountWhere(const char* sql, const std::string& value);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    int m_iterations;
};

} // namespace korvel::maker
