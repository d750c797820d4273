// The explorer's check of the texts shown: an unfilled format or a value without its text.

#include "Tools/GameSample/explorer/ExploreTextCheck.h"

#include <regex>
#include <string>
#include <string_view>

namespace GameExplore
{
std::string TextFault(std::string_view text)
{
    static const std::regex format(R"(\{[0-9]+\})");
    static const std::regex placeholder(R"(%[0-9]+(&[^%\s]*)?%)");
    static const std::regex value(R"((^|[^A-Za-z])(NaN|nan|null)([^A-Za-z]|$))");
    const std::string s(text);
    std::smatch m;
    if (std::regex_search(s, m, format))
        return "an unfilled format " + m.str(0);
    if (std::regex_search(s, m, placeholder))
        return "an unfilled placeholder " + m.str(0);
    if (s.find("True|") != std::string::npos || s.find("False|") != std::string::npos)
        return "a value shown as \"True|\"";
    if (std::regex_search(s, m, value))
        return "\"" + m.str(2) + "\" where a value belongs";
    return {};
}
} // namespace GameExplore
