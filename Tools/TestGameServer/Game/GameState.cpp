#include "Tools/TestGameServer/Game/GameState.h"

#include <sqlite3.h>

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

bool HasAnyTable(sqlite3* db, bool& any, std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) != SQLITE_OK)
    {
        error = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
    {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    any = sqlite3_column_int64(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    return true;
}
} // namespace

GameState::~GameState() { Close(); }

bool GameState::Open(const std::string& path, std::string& error)
{
    Close();
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0;
    if (ec && existed)
    {
        error = path + ": " + ec.message();
        return false;
    }
    if (sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK)
    {
        error = path + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "cannot be opened");
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_Db, 2000);
    m_Path = path;
    bool any = false;
    std::string why;
    // A file that SQLite cannot read as a database says so at its first read.
    if (!HasAnyTable(m_Db, any, why))
    {
        error = path + " is not a state file of the test game server's game mode (" + why + "); it is left as it is";
        Close();
        return false;
    }
    if (existed && any)
    {
        if (!CheckMark(error))
        {
            Close();
            return false;
        }
    }
    else if (existed)
    {
        error = path + " is not a state file of the test game server's game mode (an SQLite database without the "
                       "server's tables); it is left as it is";
        Close();
        return false;
    }
    // A killed server loses nothing it committed; the journal beside the file keeps the transaction.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    if (!MakeSchema(error))
    {
        Close();
        return false;
    }
    return true;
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
        error = m_Path + " is not a state file of the test game server's game mode (another SQLite database); it is left as it is";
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
