// The explorer's check of a blank screen, failing on a screen cleared to one colour for longer than
// a fade and passing a picture; and its check of a window shown where nobody sees it.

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

// A window shown at scale 0 or faded out wholly fails once it has stood so for longer than a window
// grows in or fades; one that grows, one behind the loading screen, or one hidden meanwhile passes.
TEST(ExploreUnseenWindow, AWindowShownAtScaleNothingOrFadedOutForLongerThanAGrowIsUnseen)
{
    struct Case
    {
        const char* name;
        // The sight of window 101 at each half second (scale, alpha); a negative scale: not shown.
        std::vector<std::pair<float, float>> frames;
        bool covered;
        bool unseen;
    };
    const std::vector<Case> cases = {
        {"the login window left at scale 0", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, false, true},
        {"a box faded out and not hidden", {{1, 0}, {1, 0}, {1, 0}, {1, 0.005f}, {1, 0}}, false, true},
        {"a window growing in", {{0, 1}, {0.4f, 1}, {1, 1}, {1, 1}, {1, 1}}, false, false},
        {"a box fading in", {{1, 0}, {1, 0.5f}, {1, 1}, {1, 1}, {1, 1}}, false, false},
        {"waiting behind the loading screen to pop in", {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, true, false},
        {"hidden between two moments at scale 0", {{0, 1}, {0, 1}, {-1, 1}, {0, 1}, {0, 1}}, false, false},
        {"a half-grown window for good", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, false, false},
    };
    for (const Case& c : cases)
    {
        UnseenWindows check;
        std::string fault;
        double t = 0;
        for (const auto& [scale, alpha] : c.frames)
        {
            std::vector<WindowSight> shown{{2, 1, 1}};
            if (scale >= 0)
                shown.push_back({101, scale, alpha});
            if (fault.empty())
                fault = check.Frame(shown, c.covered, t);
            t += 0.5;
        }
        EXPECT_EQ(!fault.empty(), c.unseen) << c.name << ": " << fault;
    }
    UnseenWindows check;
    for (double t = 0; t <= 1.5; t += 0.5)
        EXPECT_EQ(check.Frame({{101, 0, 1}}, false, t), "") << t;
    EXPECT_EQ(check.Frame({{101, 0, 1}}, false, 1.6), "window 101 at scale 0.000 stands shown for 1.6 s, where nobody sees it");
    // The loading screen over it starts the count anew.
    EXPECT_EQ(check.Frame({{101, 0, 1}}, true, 2.0), "");
    EXPECT_EQ(check.Frame({{101, 0, 1}}, false, 2.5), "");
}
} // namespace
