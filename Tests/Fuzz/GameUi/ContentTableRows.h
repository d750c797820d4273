#pragma once
// The seed writers of the window harnesses read the game sample's table rows from its content
// descriptions: the rows of one table as the JSON row reader takes them.

#include "Game/Data/Tables/JsonRows.h"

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
} // namespace ContentTableRows
