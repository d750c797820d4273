// The explorer's check of a window's words against the parts of the window drawn after them, failing
// on planted covers and passing what the game rightly shows.

#include "Tools/GameSample/explorer/ExploreCaptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

DrawnPart Box(const char* name, int32_t order, int32_t end, double left, double right, bool control, float alpha = 1.0f)
{
    DrawnPart p;
    p.name = name;
    p.order = order;
    p.end = end;
    p.left = left, p.right = right, p.top = 100, p.bottom = 120;
    p.control = control;
    p.alpha = alpha;
    return p;
}

TEST(ExploreCaptions, WordsAreNotDrawnUnderAControlsBackOrAnImageThatLeavesAPieceOfThem)
{
    // The caption's letters lie from 100 to 220 at place 5 in its window; its bubble (place 3) holds it.
    const ShownCaption caption{"103/Message", "[Voice message]", Box("", 5, 6, 100, 220, false)};
    const DrawnPart bubble = Box("103/Bubble", 3, 9, 80, 400, false);
    struct Case
    {
        const char* what;
        std::vector<DrawnPart> images;
        const char* fault; // empty: none
    };
    const Case cases[] = {
        {"the bubble under its words, the voice button beside them", {bubble, Box("103/Voice", 6, 8, 240, 390, true)}, ""},
        {"a button touching the letters' end", {bubble, Box("103/Voice", 6, 8, 210, 360, true)}, ""},
        {"a control's back drawn before the words", {Box("103/Voice", 4, 5, 110, 260, true)}, ""},
        {"the link's see-through tap area over the words", {bubble, Box("103/Link", 7, 8, 90, 390, true, 0.05f)}, ""},
        {"a box of the window over the words, wholly", {bubble, Box("103/Settings", 10, 20, 0, 600, false)}, ""},
        {"a box over the words wholly, and its own button over half of them",
         {bubble, Box("103/Settings", 10, 20, 0, 600, false), Box("103/SettingsBack", 11, 12, 160, 260, true)}, ""},
        // Planted: the voice button laid over the caption's end, "[Voic" showing.
        {"the voice button over most of the caption", {bubble, Box("103/Voice", 6, 8, 140, 340, true)},
         "drawn under: the words \"[Voice message]\" of 103/Message are drawn under 103/Voice, a control's back of their own "
         "window, which hides 67% of their letters"},
        // Planted: the button over the caption whole (another's row, turned half a turn).
        {"the voice button over the whole caption", {bubble, Box("103/Voice", 6, 8, 80, 300, true)},
         "drawn under: the words \"[Voice message]\" of 103/Message are drawn under 103/Voice, a control's back of their own "
         "window, which hides 100% of their letters"},
        // Planted: an icon of the window over half the words, the rest showing beside it.
        {"an image over half of the words", {bubble, Box("103/Icon", 12, 13, 160, 260, false)},
         "drawn under: the words \"[Voice message]\" of 103/Message are drawn under 103/Icon, an image of their own window, "
         "which hides 50% of their letters"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionCovered({caption}, c.images), c.fault) << c.what;
}

TEST(ExploreCaptions, ATabStackedWhollyUnderAnotherHidesItsCaptionWithIt)
{
    // Tab 7's caption on tab 7 (100-220), tab 6 drawn after them both.
    const ShownCaption onTab{"71/SideTab7Caption", "Close", Box("", 8, 9, 120, 200, false), Box("71/SideTab7", 7, 9, 100, 220, true)};
    EXPECT_EQ(CaptionCovered({onTab}, {Box("71/SideTab6", 10, 12, 100, 220, true)}), "") << "stacked on it, the top tab showing";
    EXPECT_EQ(CaptionCovered({onTab}, {Box("71/SideTab6", 10, 12, 100, 400, true)}), "") << "a wider tab over it whole";
    // Planted: the tab above slid only part of the way over, the caption's start showing.
    EXPECT_EQ(CaptionCovered({onTab}, {Box("71/SideTab6", 10, 12, 140, 260, true)}),
              "drawn under: the words \"Close\" of 71/SideTab7Caption are drawn under 71/SideTab6, a control's back of their own window, "
              "which hides 75% of their letters");
}
} // namespace
