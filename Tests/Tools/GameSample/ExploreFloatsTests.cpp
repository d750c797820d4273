// The explorer's check of a battle's floating texts, failing on a planted fault (a "Critical" rising
// under the chat's button) and passing a text that stays clear of the interface.

#include "Tools/GameSample/explorer/ExploreFloats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

DrawnPart FloatCasePart(const char* name, double left, double top, double right, double bottom)
{
    DrawnPart p;
    p.name = name;
    p.left = left, p.top = top, p.right = right, p.bottom = bottom;
    return p;
}

TEST(ExploreFloats, AFloatingTextUnderAControlInFrontOfTheBattleFails)
{
    const std::vector<DrawnPart> interface = {FloatCasePart("3/ChatButton", 630, 0, 790, 45), FloatCasePart("3/ChatLine", 620, 80, 1010, 112)};
    struct Case
    {
        const char* what;
        DrawnPart text;
        bool fails;
    };
    const Case cases[] = {
        {"the planted fault: a critical hit under the chat's button", FloatCasePart("Critical 273", 640, 30, 800, 90), true},
        {"under the chat's line", FloatCasePart("Critical 170", 640, 90, 800, 130), true},
        {"clear below the line", FloatCasePart("Critical 170", 640, 118, 800, 160), false},
        {"an edge's pixel or two", FloatCasePart("Critical 170", 640, 111, 800, 150), false},
        {"beside them", FloatCasePart("Critical 170", 200, 30, 360, 90), false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = FloatUnderInterface({c.text}, interface);
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
    }
    EXPECT_EQ(FloatUnderInterface({cases[0].text}, interface),
              "a floating text under the interface: \"Critical 273\" goes under 3/ChatButton, a control of a window in front of the battle");
}
} // namespace
