// The explorer's way back, reaching the main window within ten taps or failing, and how it knows a
// window's way back by its name, its words and what it does.

#include "Tools/GameSample/explorer/ExploreWayBack.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

// Windows one over another, each with its way back or none: a tap on a way back closes the front
// window, or opens the window it names.
class FakeScreen : public WayBackScreen
{
public:
    struct Window
    {
        int id;
        bool hasWayBack;
        int opens; // 0: the way back closes it
        // Until then (seconds) its way back takes the tap and leaves it shown (a level-up's icon
        // flying).
        double busyUntil = 0;
    };
    double now = 0;
    std::vector<Window> stack; // front last
    int unsettledFor = 0;      // frames the screen is still moving
    int homeAfter = 0;         // frames after the last tap before the window below shows

    bool AtHome() override { return stack.size() == 1 && stack.back().id == 2 && homeAfter-- <= 0; }
    bool Settled() override { return unsettledFor-- <= 0; }
    bool TapWayBack(std::string& tapped) override
    {
        const Window front = stack.back();
        if (!front.hasWayBack)
            return false;
        tapped = std::to_string(front.id) + "/BackButton";
        unsettledFor = 3;
        if (now < front.busyUntil)
            return true;
        stack.pop_back();
        if (front.opens != 0)
            stack.push_back(Window{front.opens, true, front.id});
        return true;
    }
    std::string Describe() override
    {
        std::string out = "windows";
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            out += " " + std::to_string(it->id);
        return out;
    }
};

// Plays the way back frame by frame, a frame a 60th of a second, until it ends.
WayBack::Step PlayWayBack(FakeScreen& screen, WayBack& way, std::string& why)
{
    way.Start(0);
    for (int frame = 1; frame < 60 * 120; ++frame)
    {
        screen.now = frame / 60.0;
        if (const WayBack::Step step = way.Frame(screen, screen.now, why); step != WayBack::Step::Waiting)
            return step;
    }
    return WayBack::Step::Waiting;
}

TEST(ExploreWayBack, TheWayBackReachesTheMainWindowWithinTenTapsOrFails)
{
    {
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {15, true, 0}, {39, true, 0}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
        EXPECT_EQ(way.Tapped(), (std::vector<std::string>{"39/BackButton", "15/BackButton"}));
    }
    {
        // The main window comes back a second after the last tap, while nothing moves.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {103, true, 0}};
        screen.homeAfter = 60;
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
    }
    {
        // A window whose Continue takes taps while its icon flies for 3.5 s, over two windows: the
        // same control tapped again waits a moment longer each time, so it is left within ten taps.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {13, true, 0}, {35, true, 0}, {10, true, 0, 3.5}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
        EXPECT_LE(way.Taps(), 7);
    }
    {
        // Planted: a window with no way back.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {15, true, 0}, {77, false, 0}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(why, "no control that closes its window (Back, Close, X, OK, a full-window Continue) leads on from windows 77 15 2");
    }
    {
        // Planted: two windows whose ways back open each other.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {60, true, 61}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(way.Taps(), WayBack::kMaxTaps);
        EXPECT_EQ(why.substr(0, 62), "no way back to the main window within 10 taps: windows 60 2 (t");
    }
    {
        // Planted: a screen that never settles.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {4, true, 0}};
        screen.unsettledFor = 1 << 30;
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(why, "the screen did not settle within 30 s on its way back: windows 4 2");
    }
}

TEST(ExploreWayBack, AWayBackIsKnownByItsNameOrWordsAndAnArrowIsNone)
{
    struct Case
    {
        const char* name;
        const char* label;
        int32_t rank;
        ControlDeeds deeds = {};
    };
    const ControlDeeds covers{true, false}, closed{false, true};
    const Case cases[] = {
        {"BackButton", "Back", 1},  {"ProfileBack", "", 1},  {"CloseButton", "X", 1}, {"Button", "Cancel", 1},
        {"X", "", 1},               {"OkButton", "", 2},     {"Button", "OK", 2},     {"RetreatButton", "Retreat", 3},
        // The group window's steppers: named so, but arrows beside a value.
        {"RankBack", "<", 0},       {"JoinLevelBack", "<", 0}, {"RankNext", ">", 0},
        {"Feedback", "", 0},        {"BackgroundPanel", "", 0}, {"Button", "Buy", 0},
        // Known by what it does: the level-up window's full-window Continue, a portrait whose tap closed
        // its window; a name of its own keeps its rank; an arrow over the window steps a value still.
        {"Continue", "", 2, covers}, {"Portrait", "", 2, closed}, {"CloseButton", "X", 1, covers},
        {"PageArrow", ">", 0, covers}, {"PageArrow", ">", 2, closed},
        // Planted dead end: a control of the window that neither covers it nor was seen closing it.
        {"Continue", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WayBackRank(c.name, c.label, c.deeds), c.rank)
            << c.name << " \"" << c.label << "\" " << c.deeds.coversWindow << c.deeds.closedItsWindow;
}
} // namespace
