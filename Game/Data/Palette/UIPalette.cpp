#include "Game/Data/Palette/UIPalette.h"

#include "Game/Foundation/EngineNames.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Game
{
namespace
{
struct Bytes
{
    uint8_t r, g, b, a;
};

// The 105 entries in declared order.
constexpr Bytes kEntries[UIPalette::kEntryCount] = {
    {255, 255, 255, 255}, {245, 245, 245, 255}, {30, 13, 6, 255},    {46, 46, 46, 255},    {15, 15, 15, 255},
    {178, 14, 14, 255},   {64, 32, 10, 255},    {155, 140, 109, 255}, {152, 98, 0, 255},    {255, 232, 193, 255},
    {187, 0, 0, 255},     {255, 142, 150, 255}, {255, 89, 67, 255},   {88, 16, 11, 255},    {178, 14, 14, 255},
    {248, 35, 35, 255},   {255, 156, 56, 255},  {241, 118, 44, 255},  {255, 130, 84, 220},  {247, 242, 83, 255},
    {255, 200, 24, 255},  {255, 190, 70, 220},  {205, 255, 90, 255},  {146, 231, 63, 255},  {2, 51, 52, 255},
    {39, 45, 2, 255},     {168, 255, 185, 255}, {30, 234, 192, 255},  {67, 91, 77, 255},    {55, 109, 12, 255},
    {123, 201, 60, 255},  {62, 219, 241, 255},  {112, 160, 255, 255}, {98, 188, 230, 255},  {10, 40, 160, 255},
    {60, 102, 255, 255},  {0, 142, 213, 255},   {26, 207, 255, 255},  {202, 248, 255, 255}, {209, 120, 246, 255},
    {80, 28, 168, 255},   {130, 82, 206, 255},  {171, 37, 255, 255},  {255, 54, 255, 255},  {223, 167, 255, 220},
    {153, 153, 153, 255}, {189, 189, 189, 255}, {80, 80, 80, 255},    {240, 240, 240, 255}, {0, 0, 0, 167},
    {146, 231, 63, 93},   {0, 0, 0, 255},       {246, 76, 76, 255},   {255, 0, 0, 255},     {225, 75, 75, 255},
    {196, 122, 147, 255}, {255, 0, 255, 255},   {96, 45, 18, 255},    {255, 124, 0, 255},   {255, 255, 0, 255},
    {255, 250, 219, 255}, {247, 242, 83, 255},  {87, 255, 86, 255},   {113, 192, 105, 255}, {0, 255, 0, 255},
    {2, 49, 49, 255},     {10, 90, 10, 255},    {89, 217, 139, 255},  {0, 0, 255, 255},     {13, 100, 188, 255},
    {1, 66, 253, 255},    {161, 233, 99, 255},  {249, 66, 13, 255},   {62, 219, 241, 255},  {183, 120, 242, 255},
    {205, 126, 210, 255}, {255, 192, 21, 255},  {150, 82, 54, 255},   {255, 226, 80, 255},  {251, 243, 200, 255},
    {71, 102, 128, 255},  {250, 226, 96, 255},  {255, 59, 53, 255},   {77, 233, 247, 255},  {146, 252, 52, 255},
    {146, 252, 52, 255},  {255, 50, 50, 255},   {156, 255, 88, 255},  {255, 255, 0, 255},   {255, 0, 0, 255},
    {255, 224, 64, 255},  {255, 141, 64, 255},  {255, 71, 64, 255},   {255, 246, 234, 255}, {99, 99, 99, 255},
    {132, 132, 123, 255}, {30, 13, 6, 255},     {25, 190, 64, 255},   {238, 255, 92, 255},  {10, 123, 23, 255},
    {199, 25, 25, 255},   {255, 202, 223, 255}, {127, 21, 17, 255},   {68, 92, 77, 255},    {193, 155, 240, 255},
};

// The numbered text colours 0-10 of the text helpers.
constexpr int32_t kNumbered[11] = {1, 53, 68, 64, 56, 47, 58, 66, 70, 76, 74};

Color Of(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return Color::Make(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}
Color E(int32_t index)
{
    const Bytes& c = kEntries[index];
    return Of(c.r, c.g, c.b, c.a);
}

uint8_t HexByte(float component)
{
    const float scaled = std::fmin(component * 255.0f, 255.0f);
    if (!(scaled == scaled))
        return 0;
    // Truncation toward zero, keeping the low 8 bits (a negative value wraps).
    const double t = std::trunc(static_cast<double>(scaled));
    const int64_t whole = t < -9.2e18 ? 0 : static_cast<int64_t>(t);
    return static_cast<uint8_t>(static_cast<uint64_t>(whole) & 0xFF);
}
} // namespace

Color UIPalette::Entry(int32_t index)
{
    if (index < 0 || index >= kEntryCount)
        System::ThrowArgumentOutOfRangeException("index");
    return E(index);
}

Color UIPalette::GetQualityColor(QualityGrade grade)
{
    switch (static_cast<int32_t>(grade))
    {
    case 1: return E(23);
    case 2: return E(33);
    case 3: return E(39);
    case 4: return Of(243, 223, 5, 255);
    case 5: return E(12);
    default: return E(1);
    }
}

Color UIPalette::GetQualityTint(QualityGrade grade)
{
    switch (static_cast<int32_t>(grade))
    {
    case 3: return E(44);
    case 4: return E(21);
    case 5: return E(18);
    default: return E(1);
    }
}

Color UIPalette::GetColorForCode(int32_t code)
{
    switch (code)
    {
    case 33: return E(12); // '!'
    case 51: return E(19); // '3'
    case 66: return E(27); // 'B'
    default: return E(1);
    }
}

Color UIPalette::GetColorByIndex(int32_t index)
{
    switch (index)
    {
    case 1: return E(14);
    case 2: return E(8);
    case 3: return E(29);
    case 4: return E(34);
    case 5: return E(36);
    case 6: return E(42);
    case 8: return E(23);
    case 10: return E(43);
    default: return E(0);
    }
}

Color UIPalette::GetColorByIndexForKind(int32_t kind, int32_t index)
{
    if (kind == 2 || kind == 3 || kind == 4)
        return E(0);
    return GetColorByIndex(index);
}

Color UIPalette::GetRoleGroupColor(uint8_t group)
{
    switch (group)
    {
    case 0: return Of(133, 188, 255, 255);
    case 1: return Of(162, 228, 97, 255);
    case 2: return Of(255, 91, 83, 255);
    default: return Of(255, 255, 255, 255);
    }
}

Color UIPalette::GetRoleMarkColor(uint8_t mark)
{
    switch (mark)
    {
    case 0: return E(9);
    case 1:
    case 6:
    case 7: return Of(255, 75, 73, 255);
    case 2:
    case 4: return Of(253, 232, 7, 255);
    default: return Of(255, 255, 255, 255);
    }
}

Color UIPalette::GetChatChannelColor(uint8_t channel)
{
    switch (channel)
    {
    case 1: return E(19);
    case 2: return E(17);
    case 3: return Of(80, 226, 147, 255);
    case 4: return E(32);
    case 5: return E(11);
    case 6: return E(31);
    default: return E(1);
    }
}

Color UIPalette::GetChannelColor(int32_t channel)
{
    return GetChatChannelColor(channel >= 1 && channel <= 6 ? static_cast<uint8_t>(channel) : 0);
}

Color UIPalette::GetTierColor(int32_t tier)
{
    switch (tier)
    {
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 15:
    case 20: return Of(255, 255, 70, 255);
    default: return E(1);
    }
}

Color UIPalette::GetTierGradientColor(int32_t tier)
{
    if (tier >= 4 && tier <= 9)
        return Of(30, 165, 60, 255);
    if (tier >= 10 && tier <= 13)
        return Of(56, 112, 255, 255);
    if (tier >= 14 && tier <= 15)
        return Of(140, 15, 255, 255);
    if (tier >= 16 && tier <= 18)
        return Of(255, 185, 0, 255);
    if (tier >= 19 && tier <= 20)
        return Of(255, 60, 30, 255);
    return Of(165, 180, 195, 255);
}

Color UIPalette::GetNumberedTextColor(int32_t n)
{
    if (n < 0 || n > 10)
        System::ThrowArgumentOutOfRangeException("n");
    return E(kNumbered[n]);
}

System::Ref<System::String> UIPalette::ToHex(Color color)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", HexByte(color.r), HexByte(color.g), HexByte(color.b),
                  HexByte(color.a));
    return System::String::New(text);
}

System::Ref<System::String> UIPalette::WrapColorTag(const System::Ref<System::String>& text, Color color)
{
    const std::string body = text.Get() ? text->ToUtf8() : std::string();
    return System::String::New("<color=#" + ToHex(color)->ToUtf8() + ">" + body + "</color>");
}

System::Ref<System::String> UIPalette::WrapColorTag2(const System::Ref<System::String>& text, Color color)
{
    const std::string body = text.Get() ? text->ToUtf8() : std::string();
    return System::String::New("[" + ToHex(color)->ToUtf8() + "]" + body + "[-]");
}
} // namespace Game
