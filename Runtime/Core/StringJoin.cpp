#include "Runtime/Core/StringJoin.h"

TempString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b)
{
    TempString result;
    result.reserve(a.size() + separator.size() + b.size());
    result.append(a.data(), a.size());
    if (!a.empty() && !b.empty())
        result.append(separator.data(), separator.size());
    result.append(b.data(), b.size());
    return result;
}
