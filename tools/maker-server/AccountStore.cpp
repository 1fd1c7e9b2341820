#include "maker-server/AccountStore.h"

#include "maker-server/Credentials.h"

#include <sqlite3.h>

#include <ctime>
#include <stdexcept>

namespace korvel::maker {

namespace {

constexpr int maxResetAttempts = 5;

// One prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes)
    {
        sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }

    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        return false;
    }
    // Runs a statement that may fail on a constraint; false then.
    bool tryRun()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_CONSTRAINT)
            return false;
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        return true;
    }

    std::string text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    std::string blob(int column) const
    {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::int64_t unixNow()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

Account readAccount(const Statement& row)
{
    return { row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4) };
}

} // namespace

AccountStore::AccountStore(const std::string& databasePath, int passwordIterations)
    : m_iterations(passwordIterations)
{
    const std::string name = databasePath.empty() ? ":memory:" : databasePath;
    if (sqlite3_open_v2(
            name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + name + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    execute("PRAGMA foreign_keys = ON");
    execute("CREATE TABLE IF NOT EXISTS accounts ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
            " phone TEXT NOT NULL DEFAULT '',"
            " address TEXT NOT NULL DEFAULT '',"
            " created_at TEXT NOT NULL,"
            " password_salt BLOB NOT NULL,"
            " password_hash BLOB NOT NULL,"
            " password_iterations INTEGER NOT NULL)");
    execute("CREATE TABLE IF NOT EXISTS sessions ("
            " token_hash BLOB PRIMARY KEY,"
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " created_at TEXT NOT NULL)");
    execute("CREATE TABLE IF NOT EXISTS reset_codes ("
            " account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
            " code_hash BLOB NOT NULL,"
            " expires_at INTEGER NOT NULL,"
            " attempts INTEGER NOT NULL DEFAULT 0)");
}

AccountStore::~AccountStore()
{
    sqlite3_close(m_db);
}

void AccountStore::execute(const char* sql)
{
    Statement statement(m_db, sql);
    statement.step();
}

std::optional<Account> AccountStore::accountWhere(const char* sql, const std::string& value)
{
    Statement query(m_db, sql);
    query.bind(1, value);
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

std::optional<Account> AccountStore::create(
    const std::string& email, const std::string& password, const std::string& phone, const std::string& address)
{
    const PasswordHash hash = PasswordHash::make(password, m_iterations);
    std::lock_guard lock(m_mutex);
    Statement insert(m_db,
        "INSERT INTO accounts (email, phone, address, created_at, password_salt, password_hash, password_iterations)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, email).bind(2, phone).bind(3, address).bind(4, utcNow());
    insert.bindBlob(5, hash.salt).bindBlob(6, hash.hash).bind(7, static_cast<std::int64_t>(hash.iterations));
    if (!insert.tryRun())
        return std::nullopt;
    return accountWhere("SELECT id, email, phone, address, created_at FROM accounts WHERE email = ?1", email);
}

std::optional<Account> AccountStore::findByEmail(const std::string& email)
{
    std::lock_guard lock(m_mutex);
    return accountWhere("SELECT id, email, phone, address, created_at FROM accounts WHERE email = ?1", email);
}

std::optional<Account> AccountStore::authenticate(const std::string& email, const std::string& password)
{
    std::optional<Account> account;
    PasswordHash stored;
    {
        std::lock_guard lock(m_mutex);
        Statement query(m_db,
            "SELECT id, email, phone, address, created_at, password_salt, password_hash, password_iterations"
            " FROM accounts WHERE email = ?1");
        query.bind(1, email);
        if (!query.step())
            return std::nullopt;
        account = readAccount(query);
        stored = { query.blob(5), query.blob(6), static_cast<int>(query.integer(7)) };
    }
    if (!stored.matches(password))
        return std::nullopt;
    return account;
}

bool AccountStore::passwordMatches(std::int64_t accountId, const std::string& password)
{
    PasswordHash stored;
    {
        std::lock_guard lock(m_mutex);
        Statement query(m_db, "SELECT password_salt, password_hash, password_iterations FROM accounts WHERE id = ?1");
        query.bind(1, accountId);
        if (!query.step())
            return false;
        stored = { query.blob(0), query.blob(1), static_cast<int>(query.integer(2)) };
    }
    return stored.matches(password);
}

void AccountStore::setPassword(std::int64_t accountId, const std::string& password)
{
    const PasswordHash hash = PasswordHash::make(password, m_iterations);
    std::lock_guard lock(m_mutex);
    Statement update(
        m_db, "UPDATE accounts SET password_salt = ?1, password_hash = ?2, password_iterations = ?3 WHERE id = ?4");
    update.bindBlob(1, hash.salt).bindBlob(2, hash.hash).bind(3, static_cast<std::int64_t>(hash.iterations));
    update.bind(4, accountId).step();
}

std::string AccountStore::openSession(std::int64_t accountId)
{
    const std::string token = randomHex(20);
    std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)");
    insert.bindBlob(1, sha256(token)).bind(2, accountId).bind(3, utcNow()).step();
    return token;
}

std::optional<Account> AccountStore::accountForToken(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    Statement query(m_db,
        "SELECT a.id, a.email, a.phone, a.address, a.created_at FROM sessions s"
        " JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?1");
    query.bindBlob(1, sha256(token));
    if (!query.step())
        return std::nullopt;
    return readAccount(query);
}

void AccountStore::closeSessions(std::int64_t accountId)
{
    std::lock_guard lock(m_mutex);
    Statement(m_db, "DELETE FROM sessions WHERE account_id = ?1").bind(1, accountId).step();
}

std::string AccountStore::newResetCode(std::int64_t accountId, std::chrono::seconds validity)
{
    const std::string code = randomDigits(6);
    std::lock_guard lock(m_mutex);
    Statement upsert(m_db,
        "INSERT INTO reset_codes (account_id, code_hash, expires_at, attempts) VALUES (?1, ?2, ?3, 0)"
        " ON CONFLICT(account_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at,"
        " attempts = 0");
    upsert.bind(1, accountId).bindBlob(2, sha256(code)).bind(3, unixNow() + validity.count()).step();
    return code;
}

bool AccountStore::consumeResetCode(std::int64_t accountId, const std::string& code)
{
    std::lock_guard lock(m_mutex);
    Statement query(m_db, "SELECT code_hash, expires_at, attempts FROM reset_codes WHERE account_id = ?1");
    query.bind(1, accountId);
    if (!query.step())
        return false;
    const std::string expected = query.blob(0);
    const bool live = query.integer(1) >= unixNow() && query.integer(2) < maxResetAttempts;
    if (live && sha256(code) == expected) {
        Statement(m_db, "DELETE FROM reset_codes WHERE account_id = ?1").bind(1, accountId).step();
        return true;
    }
    Statement(m_db, "UPDATE reset_codes SET attempts = attempts + 1 WHERE account_id = ?1").bind(1, accountId).step();
    return false;
}

} // namespace korvel::maker
