#pragma once
// What the game mode knows of the game: the table rows of the game's own content (the JSON
// descriptions the content tool builds the sample from: every "tables" block of every file, in path
// order) and the game mode's rules file (what only the server reads: a new account's state, the pace
// of energy). The content is read once at start-up; the rules name the content folder.

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tools::Game
{
using Json = nlohmann::json;

class GameContent
{
public:
    // Reads the rules file and the content folder it names ("content", a path relative to the
    // rules file). A rules file may name a "base" rules file and hold only what it changes of it.
    // False with the file and what is wrong in error.
    bool Load(const std::string& rulesPath, std::string& error);
    // For tests: the rules and the tables given as they are.
    void Set(Json rules, std::map<std::string, std::vector<Json>> tables);

    const Json& Rules() const { return m_Rules; }
    // A rule of the rules file by a path of keys ("energy/max"); null when it is not there.
    const Json& Rule(const std::string& path) const;
    int64_t RuleInt(const std::string& path, int64_t fallback) const;

    // The names of the tables the content gives rows for, in name order.
    std::vector<std::string> TableNames() const;
    // The rows of a table, in the content's order (none: empty).
    const std::vector<Json>& Rows(const std::string& table) const;
    // The first row of the table whose key field ("id", or "level" for the level table) is the key;
    // null when there is none.
    const Json* Row(const std::string& table, int64_t key) const;

    // A field of a row as a number; the fallback when the row lacks it.
    static int64_t Int(const Json& row, const char* field, int64_t fallback = 0);
    // A field of a row that is an array of numbers, into a fixed array: as many as both hold, a
    // value that is no integer left as it was; nothing when the row lacks it.
    template<size_t N, class T>
    static void Ints(const Json& row, const char* field, std::array<T, N>& out)
    {
        if (!row.contains(field) || !row[field].is_array())
            return;
        for (size_t i = 0; i < N && i < row[field].size(); ++i)
            if (row[field][i].is_number_integer())
                out[i] = static_cast<T>(row[field][i].get<int64_t>());
    }

private:
    void Index();

    Json m_Rules = Json::object();
    std::map<std::string, std::vector<Json>> m_Tables;
    std::map<std::string, std::map<int64_t, size_t>> m_Index;
};
} // namespace Tools::Game
