#include "Tools/TestGameServer/Game/GameContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Tools::Game
{
namespace
{
bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try
    {
        // JSON with comments, as the content tool reads it.
        out = Json::parse(text.str(), nullptr, true, true);
    }
    catch (const Json::exception& e)
    {
        error = path.string() + ": " + e.what();
        return false;
    }
    return true;
}

const char* KeyField(const std::string& table) { return table == "LevelRow" ? "level" : "id"; }

// A rules file that names a "base" (a rules file, relative to its own folder) holds only what it
// changes of it: its values are put over the base's (objects key by key, anything else whole), so
// that a test's rules differ from the sample's in a line. A base's content folder stays relative to
// the base.
bool ReadRules(const std::filesystem::path& path, Json& out, std::string& error, int depth = 0)
{
    if (!ReadJsonFile(path, out, error))
        return false;
    if (!out.is_object() || !out.contains("base"))
        return true;
    if (!out["base"].is_string() || depth >= 8)
    {
        error = path.string() + (depth >= 8 ? ": its bases go round or too deep" : ": its base is not a file name");
        return false;
    }
    const std::filesystem::path basePath = path.parent_path() / out["base"].get<std::string>();
    Json base;
    if (!ReadRules(basePath, base, error, depth + 1))
        return false;
    if (!base.is_object())
    {
        error = basePath.string() + ": the rules are not an object";
        return false;
    }
    if (base.contains("content") && base["content"].is_string())
    {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(basePath.parent_path() / base["content"].get<std::string>(), ec);
        base["content"] = folder.string();
    }
    out.erase("base");
    base.merge_patch(out);
    out = std::move(base);
    return true;
}
} // namespace

bool GameContent::Load(const std::string& rulesPath, std::string& error)
{
    m_Tables.clear();
    if (!ReadRules(rulesPath, m_Rules, error))
        return false;
    if (!m_Rules.is_object() || !m_Rules.contains("content") || !m_Rules["content"].is_string())
    {
        error = rulesPath + ": the rules name no content folder (\"content\")";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(rulesPath).parent_path() / m_Rules["content"].get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
    {
        error = rulesPath + ": the content folder " + folder.string() + " is not there";
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
    {
        Json document;
        if (!ReadJsonFile(file, document, error))
            return false;
        const Json descriptions = document.is_array() ? document : Json::array({document});
        for (const Json& description : descriptions)
        {
            if (!description.is_object() || !description.contains("tables") || !description["tables"].is_object())
                continue;
            for (auto table = description["tables"].begin(); table != description["tables"].end(); ++table)
                if (table.value().is_array())
                    for (const Json& row : table.value())
                        m_Tables[table.key()].push_back(row);
        }
    }
    Index();
    return true;
}

void GameContent::Set(Json rules, std::map<std::string, std::vector<Json>> tables)
{
    m_Rules = std::move(rules);
    m_Tables = std::move(tables);
    Index();
}

void GameContent::Index()
{
    m_Index.clear();
    for (const auto& [table, rows] : m_Tables)
    {
        auto& index = m_Index[table];
        const char* key = KeyField(table);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].is_object() && rows[i].contains(key) && rows[i][key].is_number_integer())
                index.emplace(rows[i][key].get<int64_t>(), i); // the first row of a key is the one
    }
}

const Json& GameContent::Rule(const std::string& path) const
{
    static const Json kNone;
    const Json* at = &m_Rules;
    size_t begin = 0;
    while (begin <= path.size())
    {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string key = path.substr(begin, end - begin);
        if (!at->is_object() || !at->contains(key))
            return kNone;
        at = &(*at)[key];
        begin = end + 1;
    }
    return *at;
}

int64_t GameContent::RuleInt(const std::string& path, int64_t fallback) const
{
    const Json& rule = Rule(path);
    return rule.is_number_integer() ? rule.get<int64_t>() : fallback;
}

std::vector<std::string> GameContent::TableNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, rows] : m_Tables)
        names.push_back(name);
    return names;
}

const std::vector<Json>& GameContent::Rows(const std::string& table) const
{
    static const std::vector<Json> kNone;
    const auto it = m_Tables.find(table);
    return it == m_Tables.end() ? kNone : it->second;
}

const Json* GameContent::Row(const std::string& table, int64_t key) const
{
    const auto index = m_Index.find(table);
    if (index == m_Index.end())
        return nullptr;
    const auto it = index->second.find(key);
    return it == index->second.end() ? nullptr : &m_Tables.at(table)[it->second];
}

int64_t GameContent::Int(const Json& row, const char* field, int64_t fallback)
{
    if (!row.is_object() || !row.contains(field) || !row[field].is_number())
        return fallback;
    return row[field].is_number_integer() ? row[field].get<int64_t>() : static_cast<int64_t>(row[field].get<double>());
}
} // namespace Tools::Game
