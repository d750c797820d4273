#include "Tools/SerializedFile/LoadDamage.h"

std::string FoundLoadDamage(const std::vector<std::string>& loadLog)
{
    for (const std::string& line : loadLog)
    {
        if (line.find("is corrupted!") == std::string::npos)
            continue;
        // The engine names the reason in brackets after its message.
        const size_t open = line.find('[');
        const size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
        const std::string reason = close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
        if (reason == "Position out of bounds!")
            return "its objects' data runs past the end of the file or of their own span (the file is cut short or a "
                   "size in it is wrong)";
        return reason.empty() ? "the engine found it damaged" : reason;
    }
    return {};
}
