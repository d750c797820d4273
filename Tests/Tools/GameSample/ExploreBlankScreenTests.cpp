// The explorer's check of a blank screen, failing on a screen cleared to one colour for longer than
// a fade and passing a picture.

#include "Tools/GameSample/explorer/ExploreBlankScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

// Frames of the blank-screen check, RGBA top row first: a colour cleared over everything, with black
// bars beside it, and a picture (a gradient under a panel).
std::vector<unsigned char> Cleared(int width, int height, unsigned char r, unsigned char g, unsigned char b, int bars)
{
    std::vector<unsigned char> px(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = bars; x < width - bars; ++x)
        {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return px;
}

std::vector<unsigned char> Picture(int width, int height)
{
    std::vector<unsigned char> px = Cleared(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            const bool panel = x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < height / 2;
            p[0] = panel ? 70 : static_cast<unsigned char>(40 + 190 * y / height);
            p[1] = panel ? 50 : 60;
            p[2] = panel ? 30 : static_cast<unsigned char>(150 - 100 * y / height);
        }
    return px;
}

TEST(ExploreBlankScreen, AScreenClearedToOneColourForMoreThanAFadeIsBlank)
{
    const int w = 320, h = 180;
    struct Case
    {
        const char* name;
        std::vector<unsigned char> frame;
        bool blank;
    };
    const std::vector<Case> cases = {
        {"the login's backdrop colour alone", Cleared(w, h, 92, 76, 117, 0), true},
        {"the colour between a window's bars", Cleared(w, h, 92, 76, 117, 40), true},
        {"black", Cleared(w, h, 0, 0, 0, 0), true},
        {"a picture with a panel", Picture(w, h), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(!BlankScreen::Blank(w, h, c.frame.data()).empty(), c.blank) << c.name;
        BlankScreen check;
        std::string fault;
        for (double t = 0; t <= 3.0 && fault.empty(); t += 0.5)
            fault = check.Frame(w, h, c.frame.data(), t);
        EXPECT_EQ(!fault.empty(), c.blank) << c.name << ": " << fault;
    }
    EXPECT_NE(BlankScreen::Blank(w, h, cases[0].frame.data()).find("#5C4C75"), std::string::npos);
    // A fade's moment of black, or a blank frame now and then, is no fault: the time counts from the
    // last frame that showed something.
    BlankScreen check;
    const std::vector<unsigned char> black = Cleared(w, h, 0, 0, 0, 0), picture = Picture(w, h);
    for (double t = 0; t < 10; t += 0.5)
        EXPECT_EQ(check.Frame(w, h, (int(t) % 2 ? picture : black).data(), t), "") << t;
    EXPECT_EQ(check.Frame(w, h, black.data(), 10.0), "");
    EXPECT_EQ(check.Frame(w, h, black.data(), 11.5), "");
    EXPECT_NE(check.Frame(w, h, black.data(), 11.6), "");
}
} // namespace
