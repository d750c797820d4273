#include "Runtime/Math/Color.h"

#include <cmath>
#include <cstring>

uint32_t ColorRGBA32::GetUInt32() const
{
    uint32_t v;
    std::memcpy(&v, &r, sizeof(v));
    return v;
}

void ColorRGBA32::SetUInt32(uint32_t v)
{
    std::memcpy(&r, &v, sizeof(v));
}

float GammaToLinearSpace(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return std::pow(x, 2.2f);
}

float LinearToGammaSpace(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 0.41666f) - 0.055f;
    return std::pow(x, 0.45454547f);
}

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},
    {"cyan", 0, 255, 255},
    {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230},
    {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},
    {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255},
    {"silver", 192, 192, 192},
    {"grey", 128, 128, 128},
    {"black", 0, 0, 0},
    {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},
    {"olive", 128, 128, 0},
    {"navy", 0, 0, 128},
    {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},
    {"magenta", 255, 0, 255},
};

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}
}

bool ParseHtmlColor(std::string_view text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);

    if (!text.empty() && text[0] == '#')
    {
        if (text.size() > 9)
            return false;
        int digits[8];
        const size_t count = text.size() - 1;
        for (size_t i = 0; i < count; ++i)
        {
            digits[i] = HexDigitValue(text[i + 1]);
            if (digits[i] < 0)
                return false;
        }

        int pairs[8];
        size_t pairCount;
        if (count == 3 || count == 4)
        {
            // Short form: each digit stands for itself twice (#1a2 is #11aa22).
            for (size_t i = 0; i < count; ++i)
                pairs[i] = digits[i] * 16 + digits[i];
            pairCount = count;
        }
        else if (count == 6 || count == 8)
        {
            for (size_t i = 0; i < count / 2; ++i)
                pairs[i] = digits[2 * i] * 16 + digits[2 * i + 1];
            pairCount = count / 2;
        }
        else
        {
            return false;
        }
        for (size_t i = 0; i < pairCount; ++i)
            out[(int)i] = (uint8_t)pairs[i];
        return true;
    }

    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoreCase(text, named.name))
        {
            out = ColorRGBA32(named.r, named.g, named.b, 255);
            return true;
        }
    }
    return false;
}
