#include "Game/Data/Palette/UIPalette.h"

#include <gtest/gtest.h>

#include <string>

using Game::QualityGrade;
using Game::UIPalette;

namespace
{
std::string Hex(ZorvoEngine::Color c) { return UIPalette::ToHex(c)->ToUtf8(); }
} // namespace

TEST(UIPalette, ChoicesByValue)
{
    struct Case
    {
        const char* name;
        ZorvoEngine::Color color;
        const char* hex;
    };
    const Case cases[] = {
        {"quality 1", UIPalette::GetQualityColor(QualityGrade::Grade1), "92E73FFF"},
        {"quality 4 (no entry)", UIPalette::GetQualityColor(QualityGrade::Grade4), "F3DF05FF"},
        {"quality 6 (default)", UIPalette::GetQualityColor(static_cast<QualityGrade>(6)), "F5F5F5FF"},
        {"tint 5", UIPalette::GetQualityTint(QualityGrade::Grade5), "FF8254DC"},
        {"code '!'", UIPalette::GetColorForCode(33), "FF5943FF"},
        {"code 'B'", UIPalette::GetColorForCode(66), "1EEAC0FF"},
        {"index 7", UIPalette::GetColorByIndex(7), "FFFFFFFF"},
        {"index 9", UIPalette::GetColorByIndex(9), "FFFFFFFF"},
        {"index 8", UIPalette::GetColorByIndex(8), "92E73FFF"},
        {"index 10", UIPalette::GetColorByIndex(10), "FF36FFFF"},
        {"index -1", UIPalette::GetColorByIndex(-1), "FFFFFFFF"},
        {"kind 3", UIPalette::GetColorByIndexForKind(3, 1), "FFFFFFFF"},
        {"kind 1", UIPalette::GetColorByIndexForKind(1, 1), "B20E0EFF"},
        {"role group 2", UIPalette::GetRoleGroupColor(2), "FF5B53FF"},
        {"role mark 7", UIPalette::GetRoleMarkColor(7), "FF4B49FF"},
        {"role mark 9", UIPalette::GetRoleMarkColor(9), "FFFFFFFF"},
        {"channel 3", UIPalette::GetChatChannelColor(3), "50E293FF"},
        {"channel 7", UIPalette::GetChatChannelColor(7), "F5F5F5FF"},
        {"tier 20", UIPalette::GetTierColor(20), "FFFF46FF"},
        {"tier 19", UIPalette::GetTierColor(19), "F5F5F5FF"},
        {"gradient 9", UIPalette::GetTierGradientColor(9), "1EA53CFF"},
        {"gradient 15", UIPalette::GetTierGradientColor(15), "8C0FFFFF"},
        {"gradient -4", UIPalette::GetTierGradientColor(-4), "A5B4C3FF"},
        {"numbered 4", UIPalette::GetNumberedTextColor(4), "FF00FFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.color), c.hex) << c.name;
    EXPECT_EQ(Hex(UIPalette::Entry(104)), "C19BF0FF");
}

TEST(UIPalette, HexClampsAboveAndWrapsBelow)
{
    EXPECT_EQ(Hex(ZorvoEngine::Color::Make(2.0f, 0.5f, 0.0f, 1.0f)), "FF7F00FF");
    // -1/255 * 255 truncates to -1, whose low 8 bits are FF.
    EXPECT_EQ(Hex(ZorvoEngine::Color::Make(-1.0f / 255.0f, 0, 0, 1)), "FF0000FF");
    EXPECT_EQ(UIPalette::WrapColorTag(System::String::New("hi"), UIPalette::Entry(0))->ToUtf8(), "<color=#FFFFFFFF>hi</color>");
    EXPECT_EQ(UIPalette::WrapColorTag2(System::String::New("hi"), UIPalette::Entry(53))->ToUtf8(), "[FF0000FF]hi[-]");
}
