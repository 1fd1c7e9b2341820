/*
 * Keeps accounts, sessions and password-reset state in SQLite over one shared connection, with a
 * mutex taken around the statements of each public operation. A sign-in normally goes from
 * authenticate() to openSession(), whose token accountForToken() later turns back into an account.
 * A reset goes from newResetCode() to consumeResetCode(), both judged against timestamps in
 * reset_events. Accounts are looked up by the key emailIdentity() derives, not by the address as
 * typed. Password hashing is done outside the lock, and the private helpers take no lock, so their
 * callers must hold it or be the constructor.
 */
#include "maker-server/AccountStore.h"

#include "maker-server/Credentials.h"
#include "maker-server/EmailIdentity.h"

#include <sqlite3.h>

#include <ctime>
#include <set>
#include <stdexcept>
#include <vector>

namespace korvel::maker {

namespace {

// The kinds of rows of reset_events.
constexpr std::int64_t codeIssued = 1;
// Stored in the kind column, so changing either value would make existing rows count for the wrong
// limit.
constexpr std::int64_t wrongCode = 2;
// In seconds, the unit of now() and of the at column; it is the sliding window of both reset
// limits.
constexpr std::int64_t hour = 3600;

// One prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        // When this throws, the destructor does not run; SQLite leaves the statement null on a
        // failed prepare, so nothing is left to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers depend on that,
        // because they bind temporaries such as the result of utcText() or sha256() that are gone
        // before step() runs.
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
        // Columns may be read only after this has returned true, and they belong to that row until
        // the next step. Anything other than a row or the normal end becomes an exception,
        // including a constraint failure, which only tryRun() reports as false.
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
        // Extended result codes are not switched on for this connection, so a duplicate key
        // arrives as plain SQLITE_CONSTRAINT and one comparison covers UNIQUE, NOT NULL and
        // foreign key failures.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_CONSTRAINT)
            return false;
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        return true;
    }

    std::string text(int column) const
    {
        // The text is fetched before its length, since sqlite3_column_bytes() then reports the
        // size of that representation. A NULL column yields an empty string, so callers cannot
        // tell NULL from empty.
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

std::string utcText(std::int64_t seconds)
{
    // gmtime_r() fills the local struct instead of a buffer shared by the process, which matters
    // with several server threads. For 0 seconds the result is "1970-01-01T00:00:00Z".
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm tm {};
    gmtime_r(&time, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Reads by position: a query passed here must select id, email, phone, address and created_at
// first and in that order. Further columns may follow, as in authenticate().
Account readAccount(const Statement& row)
{
    return { row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4) };
}

} // namespace

// An empty clock is replaced here, so now() can call m_clock without checking it.
AccountStore::AccountStore(const std::string& databasePath, int passwordIterations, Clock clock)
    : m_iterations(passwordIterations)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
{
    const std::string name = databasePath.empty() ? ":memory:" : databasePath;
    if (sqlite3_open_v2(
            name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // The message lives in the connection, so it is copied before the close. SQLite usually
        // hands out a connection even when opening fails, and that one must be closed too; it is
        // null only when memory ran out.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + name + ": " + message);
    }
    // Waits up to five seconds for a lock held by another connection to the same file before a
    // statement fails and step() throws.
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite keeps this setting per connection and not in the file. Without it the REFERENCES and
    // ON DELETE CASCADE clauses below would have no effect.
    execute("PRAGMA foreign_keys = ON");
    // NOCASE folds ASCII letters only, so this UNIQUE refuses "A@x" beside "a@x". The wider rule
    // rests on email_key, which addEmailIdentities() adds, for new databases as well.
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
    // The account is the primary key, so there is at most one code per account; the ON CONFLICT
    // clause in newResetCode() relies on this.
    execute("CREATE TABLE IF NOT EXISTS reset_codes ("
            " account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
            " code_hash BLOB NOT NULL,"
            " expires_at INTEGER NOT NULL,"
            " attempts INTEGER NOT NULL DEFAULT 0)");
    // Codes issued and wrong codes tried, per account, for the limits of the reset.
    execute("CREATE TABLE IF NOT EXISTS reset_events ("
            " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
            " kind INTEGER NOT NULL,"
            " at INTEGER NOT NULL)");
    // Comes after the accounts table exists. A new database takes the same path as an old one,
    // just with no rows to fill in.
    addEmailIdentities();
}

std::int64_t AccountStore::now() const
{
    // Fractions of a second are dropped, so all limits and expiry times work in whole seconds.
    return std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count();
}

// Files written before accounts had an e-mail identity get one; where two of their addresses
// share one, the older account keeps it and the other can no longer be found by e-mail.
void AccountStore::addEmailIdentities()
{
    bool present = false;
    {
        // Column 1 of each table_info row is the column's name. The block finalizes this statement
        // before the table is altered.
        Statement columns(m_db, "PRAGMA table_info(accounts)");
        while (columns.step())
            present = present || columns.text(1) == "email_key";
    }
    if (!present) {
        execute("ALTER TABLE accounts ADD COLUMN email_key TEXT");
        // The rows are collected first so that the SELECT is finished before the same table is
        // updated.
        std::vector<std::pair<std::int64_t, std::string>> rows;
        {
            Statement all(m_db, "SELECT id, email FROM accounts ORDER BY id");
            while (all.step())
                rows.emplace_back(all.integer(0), all.text(1));
        }
        std::set<std::string> taken;
        for (const auto& [id, email] : rows) {
            const auto key = emailIdentity(email);
            // Rows come in order of id, so the lower id wins. If accounts 3 and 7 share a key, 3
            // inserts it and is updated, while for 7 the insert reports a duplicate and its
            // email_key stays NULL.
            if (!key || !taken.insert(*key).second)
                continue;
            Statement(m_db, "UPDATE accounts SET email_key = ?1 WHERE id = ?2").bind(1, *key).bind(2, id).step();
        }
    }
    // SQLite cannot add a UNIQUE column with ALTER TABLE, hence the separate index. It accepts any
    // number of NULLs, so accounts left without a key do not collide, and it must come after the
    // loop has settled the duplicates.
    execute("CREATE UNIQUE INDEX IF NOT EXISTS accounts_email_key ON accounts (email_key)");
}

AccountStore::~AccountStore()
{
    // sqlite3_close() refuses while statements are open; each Statement is a local of its method,
    // so none is left by now.
    sqlite3_close(m_db);
}

void AccountStore::execute(const char* sql)
{
    Statement statement(m_db, sql);
    statement.step();
}

// Call with m_mutex held: the mutex is not recursive, so locking here would deadlock create() and
// findByEmail(). The SQL must take its value as ?1 and select the columns readAccount() expects.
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
    const auto key = emailIdentity(email);
    if (!key)
        return std::nullopt;
    // Hashing repeats m_iterations times and is slow on purpose, so it is done before the lock and
    // does not hold up other threads.
    const PasswordHash hash = PasswordHash::make(password, m_iterations);
    std::lock_guard lock(m_mutex);
    Statement insert(m_db,
        "INSERT INTO accounts (email, email_key, phone, address, created_at, password_salt, password_hash,"
        " password_iterations) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, email).bind(2, *key).bind(3, phone).bind(4, address).bind(5, utcText(now()));
    insert.bindBlob(6, hash.salt).bindBlob(7, hash.hash).bind(8, static_cast<std::int64_t>(hash.iterations));
    // The table's constraints decide about duplicates instead of a lookup beforehand, so two
    // simultaneous registrations of one address cannot both succeed.
    if (!insert.tryRun())
        return std::nullopt;
    // Reads the new row back under the same lock to obtain the id SQLite assigned.
    return accountWhere("SELECT id, email, phone, address, created_at FROM accounts WHERE email_key = ?1", *key);
}

std::optional<Account> AccountStore::findByEmail(const std::string& email)
{
    const auto key = emailIdentity(email);
    if (!key)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    return accountWhere("SELECT id, email, phone, address, created_at FROM accounts WHERE email_key = ?1", *key);
}

std::optional<Account> AccountStore::authenticate(const std::string& email, const std::string& password)
{
    const auto key = emailIdentity(email);
    if (!key)
        return std::nullopt;
    std::optional<Account> account;
    PasswordHash stored;
    {
        std::lock_guard lock(m_mutex);
        Statement query(m_db,
            "SELECT id, email, phone, address, created_at, password_salt, password_hash, password_iterations"
            " FROM accounts WHERE email_key = ?1");
        query.bind(1, *key);
        if (!query.step())
            return std::nullopt;
        account = readAccount(query);
        // The iteration count is taken from the row and not from m_iterations, so passwords stored
        // under another setting can still be checked.
        stored = { query.blob(5), query.blob(6), static_cast<int>(query.integer(7)) };
    }
    // Runs after the lock is released, on copies of the salt and hash. An unknown address and a
    // wrong password both give an empty result, so the caller cannot tell them apart.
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
    // Salt, hash and iteration count change together, because a hash can only be checked with the
    // values it was made from. An unknown id updates no row and raises no error, and open sessions
    // are left alone; ending them takes closeSessions().
    update.bindBlob(1, hash.salt).bindBlob(2, hash.hash).bind(3, static_cast<std::int64_t>(hash.iterations));
    update.bind(4, accountId).step();
}

std::string AccountStore::openSession(std::int64_t accountId)
{
    const std::string token = randomHex(20);
    std::lock_guard lock(m_mutex);
    Statement insert(m_db, "INSERT INTO sessions (token_hash, account_id, created_at) VALUES (?1, ?2, ?3)");
    // Only the hash is stored, so the returned string is the one chance to pass the token on. An
    // account may have several sessions at once. An unknown account id breaks the foreign key, and
    // step() throws.
    insert.bindBlob(1, sha256(token)).bind(2, accountId).bind(3, utcText(now())).step();
    return token;
}

std::optional<Account> AccountStore::accountForToken(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    Statement query(m_db,
        "SELECT a.id, a.email, a.phone, a.address, a.created_at FROM sessions s"
        " JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?1");
    // The presented token is hashed the same way as in openSession(), so the lookup compares
    // hashes and uses the primary key.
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

std::optional<std::string> AccountStore::newResetCode(std::int64_t accountId)
{
    const std::int64_t at = now();
    std::lock_guard lock(m_mutex);
    // An aggregate without GROUP BY gives exactly one row even when nothing matches, so the result
    // of step() needs no check; coalesce turns the missing maximum into 0.
    Statement issued(m_db,
        "SELECT count(*), coalesce(max(at), 0) FROM reset_events WHERE account_id = ?1 AND kind = ?2 AND at > ?3");
    issued.bind(1, accountId).bind(2, codeIssued).bind(3, at - hour).step();
    // Refuses at five codes in the hour, or when the latest is less than 60 seconds old. At 10000,
    // a code issued at 9941 still blocks, and one issued at 9940 does not.
    if (issued.integer(0) >= resetCodesPerHour || (issued.integer(0) > 0 && issued.integer(1) > at - 60))
        return std::nullopt;

    const std::string code = randomDigits(6);
    // The count of wrong codes stays with the account; a new code does not reset it.
    Statement upsert(m_db,
        "INSERT INTO reset_codes (account_id, code_hash, expires_at) VALUES (?1, ?2, ?3)"
        " ON CONFLICT(account_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at");
    // Stores the expiry as an absolute time: a code issued at 10000 gets 10900. Replacing the row
    // ends the earlier code.
    upsert.bind(1, accountId).bindBlob(2, sha256(code)).bind(3, at + resetCodeValidity.count()).step();
    Statement(m_db, "INSERT INTO reset_events (account_id, kind, at) VALUES (?1, ?2, ?3)")
        .bind(1, accountId)
        .bind(2, codeIssued)
        .bind(3, at)
        .step();
    // Clears old events of all accounts and both kinds. The bound is the exact complement of the
    // "at > ?3" in the counting queries, so no event that still counts is removed.
    Statement(m_db, "DELETE FROM reset_events WHERE at <= ?1").bind(1, at - hour).step();
    return code;
}

bool AccountStore::consumeResetCode(std::int64_t accountId, const std::string& code)
{
    const std::int64_t at = now();
    std::lock_guard lock(m_mutex);
    Statement wrong(m_db, "SELECT count(*) FROM reset_events WHERE account_id = ?1 AND kind = ?2 AND at > ?3");
    wrong.bind(1, accountId).bind(2, wrongCode).bind(3, at - hour).step();
    const bool blocked = wrong.integer(0) >= wrongResetCodesPerHour;

    Statement query(m_db, "SELECT code_hash, expires_at FROM reset_codes WHERE account_id = ?1");
    query.bind(1, accountId);
    // Without a row the && stops before any column is read, and live being false also keeps
    // blob(0) below from being read. The last second counts: a code expiring at 10900 is still
    // good at 10900.
    const bool live = query.step() && query.integer(1) >= at;
    if (!blocked && live && sha256(code) == query.blob(0)) {
        // Deleting the row is what makes a code work only once. The wrong tries are forgotten with
        // it, but the codeIssued events stay, so a successful reset does not lift the limit on new
        // codes.
        Statement(m_db, "DELETE FROM reset_codes WHERE account_id = ?1").bind(1, accountId).step();
        Statement(m_db, "DELETE FROM reset_events WHERE account_id = ?1 AND kind = ?2")
            .bind(1, accountId)
            .bind(2, wrongCode)
            .step();
        return true;
    }
    // Reached alike for a mismatch, an expired code, no code at all and a blocked account; each
    // adds one event to the count.
    Statement(m_db, "INSERT INTO reset_events (account_id, kind, at) VALUES (?1, ?2, ?3)")
        .bind(1, accountId)
        .bind(2, wrongCode)
        .bind(3, at)
        .step();
    return false;
}

} // namespace korvel::maker
