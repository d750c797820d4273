#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline unsigned char LowerASCII(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline int HexValue(char c)
{
    if (c < ':')
        return c - '0';
    if (c <= 'Z')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

int ReleaseCode(char letter)
{
    switch (LowerASCII(static_cast<unsigned char>(letter)))
    {
        case 'a': return 4;
        case 'b': return 6;
        case 'd': return 2;
        case 'f': return 8;
        case 'r': return 8;
        case 'p': return 10;
        default: return 0;
    }
}
}

bool StrStartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int StrCmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y)
    {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int StrICmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && LowerASCII(*x) == LowerASCII(*y))
    {
        ++x;
        ++y;
    }
    return static_cast<int>(LowerASCII(*x)) - static_cast<int>(LowerASCII(*y));
}

long CStringToInt(const char* text)
{
    return strtol(text, nullptr, 10);
}

std::string IntToString(int value)
{
    char buffer[255];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return std::string(buffer);
}

float StringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    bool anyDigit = false;
    double value = 0.0;
    while (IsDigit(*p))
    {
        value = value * 10.0 + (*p - '0');
        anyDigit = true;
        ++p;
    }
    if (*p == '.')
    {
        const char* afterDot = p + 1;
        double scale = 0.1;
        while (IsDigit(*afterDot))
        {
            value += (*afterDot - '0') * scale;
            scale *= 0.1;
            anyDigit = true;
            ++afterDot;
        }
        if (anyDigit)
            p = afterDot;
    }
    if (!anyDigit)
    {
        if (consumed != nullptr)
            *consumed = 0;
        return 0.0f;
    }
    if (consumed != nullptr)
        *consumed = static_cast<int>(p - text);
    return static_cast<float>(negative ? -value : value);
}

void HexStringToBytes(const char* text, size_t byteCount, uint8_t* destination)
{
    for (size_t i = 0; i < byteCount; ++i)
        destination[i] = static_cast<uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
}

void BytesToHexChars(const uint8_t* bytes, size_t byteCount, char* destination)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < byteCount; ++i)
    {
        destination[2 * i] = kDigits[bytes[i] >> 4];
        destination[2 * i + 1] = kDigits[bytes[i] & 15];
    }
}

std::string BytesToHexString(const void* bytes, size_t byteCount)
{
    std::string result(byteCount * 2, '\0');
    BytesToHexChars(static_cast<const uint8_t*>(bytes), byteCount, result.data());
    return result;
}

std::string ConcatCStringsToString(const char* a, const char* b)
{
    size_t lengthA = strlen(a);
    size_t lengthB = strlen(b);
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

std::string AppendCStringToString(const std::string& a, const char* b)
{
    std::string result;
    result.reserve(a.size() + strlen(b));
    result.append(a);
    result.append(b);
    return result;
}

std::string TrimCharacters(const std::string& text, const char* set)
{
    if (set == nullptr || *set == '\0')
        return text;
    size_t first = text.find_first_not_of(set);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

void SplitStringLimited(std::string_view text, char separator, std::vector<std::string>& pieces, int limit)
{
    size_t start = 0;
    if (limit != 1)
    {
        size_t position;
        while ((position = text.find(separator, start)) != std::string_view::npos)
        {
            if (position > start)
            {
                pieces.emplace_back(text.substr(start, position - start));
                if (limit == 2)
                {
                    // The rest is the last piece; separators in front of it count as empty pieces.
                    start = position + 1;
                    while (start < text.size() && text[start] == separator)
                        ++start;
                    break;
                }
                --limit;
            }
            start = position + 1;
        }
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
}

uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;

    const char* p = text;
    int majorTens = 0;
    int majorUnits = *p - '0';
    ++p;
    if (*p >= '0' && *p <= '8')
    {
        majorTens = majorUnits;
        majorUnits = *p - '0';
        ++p;
    }
    int minor = 0;
    int patch = 0;
    if (*p == '.')
    {
        ++p;
        if (*p != '\0')
            minor = *p++ - '0';
    }
    if (*p == '.')
    {
        ++p;
        if (*p != '\0')
            patch = *p++ - '0';
    }
    char release = 'r';
    int build[3] = {0, 0, 0};
    if (*p != '\0')
    {
        release = *p++;
        // Up to three build digits, right-aligned.
        int digits[3];
        int count = 0;
        while (count < 3 && *p != '\0')
            digits[count++] = *p++ - '0';
        for (int i = 0; i < count; ++i)
            build[3 - count + i] = digits[i];
    }

    auto nibble = [](int digit) -> uint32_t {
        int value = digit % 10;
        if (value < 0)
            value += 10;
        return static_cast<uint32_t>(value);
    };
    return (nibble(majorTens) << 28) | (nibble(majorUnits) << 24) | (nibble(minor) << 20) |
           (nibble(patch) << 16) | ((static_cast<uint32_t>(ReleaseCode(release)) & 15) << 12) |
           (nibble(build[0]) << 8) | (nibble(build[1]) << 4) | nibble(build[2]);
}
