#include "Game/Foundation/ReplyArgs.h"

#include <cstdio>

namespace Game
{
std::string SeamQuoted(std::string_view text)
{
    std::string s = "\"";
    for (const char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            s += '\\';
            s += c;
        }
        else if (u < 0x20)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02x", u);
            s += buffer;
        }
        else
            s += c;
    }
    return s + "\"";
}

std::string SeamText(const System::Ref<System::String>& text)
{
    if (!text)
        return "null";
    std::u16string_view units = text->View();
    while (!units.empty() && units.back() == u'\0')
        units.remove_suffix(1);
    return SeamQuoted(System::Utf16ToUtf8(units));
}

std::string SeamDouble(double v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return std::string(buffer, result.ptr);
}

std::string SeamJoin(const std::vector<std::string>& parts)
{
    std::string s = "[";
    for (size_t i = 0; i < parts.size(); ++i)
        s += (i ? ", " : "") + parts[i];
    return s + "]";
}

std::string SeamBytes(const uint8_t* bytes, size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
    }
    return s;
}
} // namespace Game
