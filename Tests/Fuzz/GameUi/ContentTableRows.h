#pragma once
// The seed writers of the window harnesses read the game sample's table rows from its content
// descriptions: the rows of one table as the JSON row reader takes them, and the sources of those
// whose command line is FOLDER CONTENT_JSON SCENARIO.

#include "Game/Data/Tables/JsonRows.h"
#include "Tools/TestGameServer/Scenario.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace ContentTableRows
{
// The JSON array that follows the table's name in the text (brackets inside strings left alone),
// empty when there is none.
inline std::string ArrayAfter(const std::string& text, const std::string& table)
{
    const size_t key = text.find("\"" + table + "\"");
    const size_t open = key == std::string::npos ? key : text.find('[', key);
    if (open == std::string::npos)
        return std::string();
    int depth = 0;
    bool quoted = false;
    for (size_t i = open; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quoted)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        }
        else if (c == '"')
            quoted = true;
        else if (c == '[')
            ++depth;
        else if (c == ']' && --depth == 0)
            return text.substr(open, i - open + 1);
    }
    return std::string();
}

// The rows of the table in the content description file (the reader's managed error when they are
// damaged; no rows when the file has no such table).
template<class R>
System::Ref<System::Array<R>> Read(const char* path, const std::string& table)
{
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string rows = ArrayAfter(content, table);
    if (rows.empty())
        return System::Array<R>::New(0);
    return Game::JsonRows::Parse<R>(reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
}

// The rows of the table into `rows`; false, with the file and the reader's error on the error
// output, when they are damaged.
template<class R>
bool ReadInto(const char* path, const std::string& table, System::Ref<System::Array<R>>& rows)
{
    try
    {
        rows = Read<R>(path, table);
        return true;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", path, e.what());
        return false;
    }
}

// The command line FOLDER CONTENT_JSON SCENARIO: the rows of the writer's main table (at least
// one) and the scenario. Answers the writer's exit status: 0, 2 for another command line, 1 (with
// the reason on the error output) when the table is damaged or empty or the scenario unreadable.
template<class R>
int OpenSources(int argc, char** argv, const std::string& table, System::Ref<System::Array<R>>& rows, Tools::Scenario& scenario)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s FOLDER CONTENT_JSON SCENARIO\n", argv[0]);
        return 2;
    }
    if (!ReadInto(argv[2], table, rows))
        return 1;
    if (rows->GetLength() == 0)
    {
        std::fprintf(stderr, "%s has no %s rows\n", argv[2], table.c_str());
        return 1;
    }
    std::string error;
    if (!Tools::Scenario::Load(argv[3], scenario, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
} // namespace ContentTableRows
