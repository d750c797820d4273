#include "Tools/TestGameServer/Game/GameState.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Tools::Game
{
// ---- Query -------------------------------------------------------------------------------------------

Query::Query(sqlite3* db, const char* sql) : m_Db(db)
{
    if (!db || sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK)
        m_Ok = false;
}

Query::~Query()
{
    if (m_Stmt)
        sqlite3_finalize(m_Stmt);
}

Query::Query(Query&& other) noexcept : m_Db(other.m_Db), m_Stmt(other.m_Stmt), m_Ok(other.m_Ok)
{
    other.m_Stmt = nullptr;
}

Query& Query::Bind(int at, int64_t value)
{
    if (m_Stmt && sqlite3_bind_int64(m_Stmt, at, value) != SQLITE_OK)
        m_Ok = false;
    return *this;
}

Query& Query::Bind(int at, double value)
{
    if (m_Stmt && sqlite3_bind_double(m_Stmt, at, value) != SQLITE_OK)
        m_Ok = false;
    return *this;
}

Query& Query::Bind(int at, const std::string& text)
{
    if (m_Stmt && sqlite3_bind_text(m_Stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_Ok = false;
    return *this;
}

Query& Query::BindBlob(int at, const std::vector<uint8_t>& bytes)
{
    // An empty blob is stored as an empty blob, not as NULL.
    static const uint8_t kNothing = 0;
    if (m_Stmt && sqlite3_bind_blob(m_Stmt, at, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT) != SQLITE_OK)
        m_Ok = false;
    return *this;
}

bool Query::Step()
{
    if (!m_Ok || !m_Stmt)
        return false;
    const int rc = sqlite3_step(m_Stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_Ok = false;
    return false;
}

bool Query::Run()
{
    Step();
    return m_Ok;
}

int64_t Query::Int(int column) const { return m_Stmt ? sqlite3_column_int64(m_Stmt, column) : 0; }
double Query::Real(int column) const { return m_Stmt ? sqlite3_column_double(m_Stmt, column) : 0.0; }
bool Query::IsNull(int column) const { return !m_Stmt || sqlite3_column_type(m_Stmt, column) == SQLITE_NULL; }

std::string Query::Text(int column) const
{
    if (!m_Stmt)
        return {};
    const unsigned char* text = sqlite3_column_text(m_Stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_Stmt, column)))
                : std::string();
}

std::vector<uint8_t> Query::Blob(int column) const
{
    if (!m_Stmt)
        return {};
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_Stmt, column));
    const int size = sqlite3_column_bytes(m_Stmt, column);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// ---- GameState ---------------------------------------------------------------------------------------

namespace
{
// The core's tables. A feature adds its own through its schema (GameRules::Schema).
constexpr const char* kCoreSchema = R"(
CREATE TABLE IF NOT EXISTS game_mode(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, salt BLOB NOT NULL,
  hash BLOB NOT NULL, made REAL NOT NULL);
CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY, account INTEGER NOT NULL UNIQUE REFERENCES accounts(id),
  name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, gender INTEGER NOT NULL, category INTEGER NOT NULL,
  bag_capacity INTEGER NOT NULL, profile TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS purses(player INTEGER NOT NULL, kind INTEGER NOT NULL, amount INTEGER NOT NULL,
  PRIMARY KEY(player, kind));
CREATE TABLE IF NOT EXISTS bag(player INTEGER NOT NULL, slot INTEGER NOT NULL, item INTEGER NOT NULL,
  quantity INTEGER NOT NULL, record BLOB NOT NULL, PRIMARY KEY(player, slot));
CREATE TABLE IF NOT EXISTS roles(player INTEGER NOT NULL, idx INTEGER NOT NULL, role INTEGER NOT NULL,
  level INTEGER NOT NULL, exp INTEGER NOT NULL, record BLOB NOT NULL, PRIMARY KEY(player, idx));
CREATE TABLE IF NOT EXISTS formations(player INTEGER NOT NULL, idx INTEGER NOT NULL, record BLOB NOT NULL,
  PRIMARY KEY(player, idx));
CREATE TABLE IF NOT EXISTS flags(player INTEGER NOT NULL, kind INTEGER NOT NULL, flag INTEGER NOT NULL,
  PRIMARY KEY(player, kind, flag));
CREATE TABLE IF NOT EXISTS counters(player INTEGER NOT NULL, id INTEGER NOT NULL, value INTEGER NOT NULL,
  lim INTEGER NOT NULL, day INTEGER NOT NULL, PRIMARY KEY(player, id));
CREATE TABLE IF NOT EXISTS player_values(player INTEGER NOT NULL, key TEXT NOT NULL, num INTEGER, real REAL,
  blob BLOB, PRIMARY KEY(player, key));
)";

bool HasAnyTable(sqlite3* db, bool& any, int& code, std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
    {
        code = sqlite3_extended_errcode(db);
        error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    any = sqlite3_column_int64(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return true;
}

// SQLite's quick check of the file's pages: empty when it finds nothing wrong, else its first
// findings (at most three).
std::string PageCheck(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(3)", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string found;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        // A finding may hold several lines, the first naming the database ("*** in database main ***").
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string row = text ? text : "";
        for (size_t from = 0; from <= row.size();)
        {
            const size_t end = std::min(row.find('\n', from), row.size());
            const std::string line = row.substr(from, end - from);
            if (!line.empty() && line != "ok" && line.rfind("***", 0) != 0)
                found += (found.empty() ? "" : "; ") + line;
            from = end + 1;
        }
    }
    if (rc != SQLITE_DONE && found.empty())
        found = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return found;
}

// The path as a file URI's path: every byte but letters, digits and "/-._~" written as %XX.
std::string UriPath(const std::string& path)
{
    std::string out;
    for (const unsigned char c : path)
    {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr)
            out += static_cast<char>(c);
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Why the server could not keep its state at path (empty: it can): the file, when there is one, and
// its folder must each have a write permission and be writable by this process. The permission
// bits are looked at as well as access(), since a process of root may write where no bit allows it:
// a file made read-only is refused by anyone.
std::string WhyNotWritable(const std::string& path, bool exists)
{
    const std::filesystem::path file(path);
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat st{};
    if (exists)
    {
        if (::stat(path.c_str(), &st) != 0)
            return std::strerror(errno);
        if (!S_ISREG(st.st_mode))
            return "it is not a file";
        if ((st.st_mode & kWriteBits) == 0)
            return "the file is read-only";
        if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
            return std::string("the file cannot be written by this user: ") + std::strerror(errno);
    }
    // SQLite keeps its log of writes and its shared index beside the file.
    if (::stat(folder.c_str(), &st) != 0)
        return "its folder " + folder.string() + " cannot be read: " + std::strerror(errno);
    if ((st.st_mode & kWriteBits) == 0)
        return "its folder " + folder.string() + " is read-only";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return "its folder " + folder.string() + " cannot be written by this user: " + std::strerror(errno);
    return {};
}
} // namespace

GameState::~GameState() { Close(); }

bool GameState::Open(const std::string& path, std::string& error)
{
    Close();
    const std::string leftAsItIs = "; it is left as it is";
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (ec)
    {
        error = path + ": " + ec.message();
        return false;
    }
    // Nothing is opened before the server knows it may write the file: a file it may not write is
    // taken by no one.
    if (const std::string why = WhyNotWritable(path, exists); !why.empty())
    {
        error = path + " cannot be written (" + why + "); the server keeps its state there, so it does not start on it" +
                (exists ? leftAsItIs : "");
        return false;
    }
    const bool existed = exists && std::filesystem::file_size(path, ec) > 0 && !ec;
    // A file that is there is looked at read-only first: what SQLite makes of it, its pages and
    // the server's mark. Only a file that passes is opened for writing.
    if (existed && !CheckFile(path, error))
        return false;
    if (sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK)
    {
        error = path + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "cannot be opened");
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    m_Path = path;
    // A killed server loses nothing it committed; the journal beside the file keeps the transaction.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    if (!MakeSchema(error))
    {
        Close();
        return false;
    }
    return true;
}

bool GameState::CheckFile(const std::string& path, std::string& error)
{
    const std::string notOurs = path + " is not a state file of the test game server's game mode (";
    const std::string leftAsItIs = "; it is left as it is";
    // Without a log of writes beside it the file is the whole database, read as one that does not
    // change, so that nothing is made beside it (a reader of a file marked for such a log would
    // make the log and its index). With one (a server killed), the log is read with it.
    std::error_code ec;
    const bool logged = std::filesystem::exists(path + "-wal", ec);
    const std::string name = logged ? path : "file:" + UriPath(path) + "?immutable=1";
    if (sqlite3_open_v2(name.c_str(), &m_Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
    {
        error = path + " cannot be read (" + (m_Db ? sqlite3_errmsg(m_Db) : "it cannot be opened") + ")" + leftAsItIs;
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    m_Path = path;
    bool any = false;
    int code = SQLITE_OK;
    std::string why;
    bool ok = false;
    // A file that SQLite cannot read as a database says so at its first read; one whose pages do
    // not hold together is damaged, whatever it was.
    if (!HasAnyTable(m_Db, any, code, why))
        error = (code & 0xFF) == SQLITE_CORRUPT ? path + " is damaged (" + why + ")" + leftAsItIs
                                                : notOurs + why + ")" + leftAsItIs;
    else if (const std::string damage = PageCheck(m_Db); !damage.empty())
        error = path + " is damaged (SQLite's integrity check: " + damage + ")" + leftAsItIs;
    else if (!any)
        error = notOurs + "an SQLite database without the server's tables)" + leftAsItIs;
    else
        ok = CheckMark(error);
    Close();
    return ok;
}

bool GameState::CheckMark(std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    int32_t id = 0;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        id = static_cast<int32_t>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    std::string format;
    std::string version;
    stmt = nullptr;
    if (id == kApplicationId &&
        sqlite3_prepare_v2(m_Db, "SELECT key, value FROM game_mode WHERE key IN ('format', 'version')", -1, &stmt, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            (key == "format" ? format : version) = value ? value : "";
        }
    }
    sqlite3_finalize(stmt);
    if (id != kApplicationId || format != kFormat)
    {
        error = m_Path + " is not a state file of the test game server's game mode (another program's SQLite database); it is left "
                         "as it is";
        return false;
    }
    if (version != std::to_string(kVersion))
    {
        error = m_Path + " is a state file of version " + version + " of the game mode; this server reads version " +
                std::to_string(kVersion) + "; it is left as it is";
        return false;
    }
    return true;
}

bool GameState::MakeSchema(std::string& error)
{
    std::string why;
    if (!Exec("BEGIN IMMEDIATE", &why) || !Exec(kCoreSchema, &why) ||
        !Exec("PRAGMA application_id = " + std::to_string(kApplicationId), &why) ||
        !Exec(std::string("INSERT OR IGNORE INTO game_mode(key, value) VALUES ('format', '") + kFormat + "'), ('version', '" +
                  std::to_string(kVersion) + "')",
              &why) ||
        !Exec("COMMIT", &why))
    {
        Exec("ROLLBACK");
        error = m_Path + ": the schema cannot be written: " + why;
        return false;
    }
    return true;
}

void GameState::Close()
{
    if (m_Db)
    {
        if (m_InTransaction)
            Rollback();
        sqlite3_close_v2(m_Db);
    }
    m_Db = nullptr;
    m_InTransaction = false;
}

bool GameState::Begin()
{
    if (m_InTransaction)
        return false;
    m_InTransaction = Exec("BEGIN IMMEDIATE");
    return m_InTransaction;
}

bool GameState::Commit()
{
    if (!m_InTransaction)
        return false;
    const bool ok = Exec("COMMIT");
    if (!ok)
        Exec("ROLLBACK");
    m_InTransaction = false;
    return ok;
}

void GameState::Rollback()
{
    if (m_InTransaction)
        Exec("ROLLBACK");
    m_InTransaction = false;
}

bool GameState::Exec(const std::string& sql, std::string* error)
{
    if (!m_Db)
    {
        if (error)
            *error = "no state file is open";
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

int64_t GameState::LastInsertId() const { return m_Db ? sqlite3_last_insert_rowid(m_Db) : 0; }

std::string GameState::LastError() const { return m_Db ? sqlite3_errmsg(m_Db) : "no state file is open"; }

std::string GameState::Setting(const std::string& key, const std::string& fallback)
{
    Query q = Prepare("SELECT value FROM game_mode WHERE key = ?");
    q.Bind(1, key);
    return q.Step() ? q.Text(0) : fallback;
}

bool GameState::SetSetting(const std::string& key, const std::string& value)
{
    Query q = Prepare("INSERT INTO game_mode(key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    q.Bind(1, key).Bind(2, value);
    return q.Run();
}
} // namespace Tools::Game
