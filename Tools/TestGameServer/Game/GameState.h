#pragma once
// The game mode's state: one SQLite database file that holds every account the server made and
// what each player owns. The file carries a mark of its own (the application id and a table that
// names the format), so that a file that is not the server's database is refused in words and never
// written to. Every request runs in one transaction: what the server answered is on disk.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Tools::Game
{
// One prepared statement. Bind by position from 1, step, read the columns of the current row.
class Query
{
public:
    Query(sqlite3* db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept;

    Query& Bind(int at, int64_t value);
    Query& Bind(int at, double value);
    Query& Bind(int at, const std::string& text);
    Query& BindBlob(int at, const std::vector<uint8_t>& bytes);
    // The next row: true while there is one. A statement that only writes is run by one Step.
    bool Step();
    // Runs a statement that writes; false (with the error in the state's log) when it failed.
    bool Run();
    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::vector<uint8_t> Blob(int column) const;
    bool IsNull(int column) const;
    bool Ok() const { return m_Ok; }

private:
    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Stmt = nullptr;
    bool m_Ok = true;
};

class GameState
{
public:
    GameState() = default;
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Opens the file, making it with the schema when it does not exist or is empty. A file the
    // server may not write (read-only, also to root, or in a read-only folder), a damaged one
    // (SQLite's quick check fails) and one that is not the game mode's database (another SQLite
    // database, any other file) are refused with the reason in error, naming the file, and left as
    // they were: nothing opens them for writing.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    const std::string& Path() const { return m_Path; }

    // The transaction of one request.
    bool Begin();
    bool Commit();
    void Rollback();
    bool InTransaction() const { return m_InTransaction; }

    // Runs statements without results (the schema of a feature); false with the error.
    bool Exec(const std::string& sql, std::string* error = nullptr);
    Query Prepare(const char* sql) { return Query(m_Db, sql); }
    int64_t LastInsertId() const;
    // The last error of the database, for messages.
    std::string LastError() const;

    // A value of the server's own (the clock's offset, the next account number): kept in the mark
    // table beside the format.
    std::string Setting(const std::string& key, const std::string& fallback = std::string());
    bool SetSetting(const std::string& key, const std::string& value);

    // The format's name and version the mark table holds.
    static constexpr const char* kFormat = "zorvo test game server state";
    static constexpr int kVersion = 1;
    static constexpr int32_t kApplicationId = 0x5A475331; // "ZGS1"

private:
    bool MakeSchema(std::string& error);
    // The file as it is, opened read-only: SQLite reads it, its pages hold together, it has the mark.
    bool CheckFile(const std::string& path, std::string& error);
    bool CheckMark(std::string& error);

    sqlite3* m_Db = nullptr;
    std::string m_Path;
    bool m_InTransaction = false;
};
} // namespace Tools::Game
