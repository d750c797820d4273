// The explorer's map and its report: the fewest taps to a window not reached yet, a way back to its
// opener, and the windows and controls a run reached.

#include "Tools/GameSample/explorer/ExploreRouteMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

TEST(ExploreRouteMap, TheReportNamesTheWindowsReachedTheShareAndTheControls)
{
    Coverage coverage;
    coverage.windows = {2, 15, 101};
    coverage.controls = {{"2/ShopButton", 3}, {"15/TabActions", 1}};
    EXPECT_EQ(coverage.Report({2, 15, 53, 101}),
              (std::vector<std::string>{"windows reached (3): 2 15 101", "share of the sample's windows: 3 of 4 (75%)", "windows not reached: 53",
                                        "controls tapped (2):", "  15/TabActions x1", "  2/ShopButton x3"}));
    EXPECT_EQ(coverage.Report({}).size(), 4u);
    // A window no control opens counts once reached, and is named apart while not.
    EXPECT_EQ(coverage.Report({2, 15, 53, 101, 127, 130}, {15, 127}),
              (std::vector<std::string>{"windows reached (3): 2 15 101", "share of the sample's windows: 3 of 5 (60%)", "windows not reached: 53 130",
                                        "windows without a control that opens them, not reached: 127", "controls tapped (2):",
                                        "  15/TabActions x1", "  2/ShopButton x3"}));
}

TEST(ExploreRouteMap, TheMapFindsTheFewestTapsToAWindowNotReachedYet)
{
    // The main window (2): its fold's button shows Profile, which opens 14; Mail opens 104, whose
    // Compose opens 35; the settings (53) go back to 2; 60 lies six taps on, beyond the search.
    RouteMap map;
    map.ledTo = {{"2/EntryProfile", {14}}, {"2/EntryMail", {104}}, {"104/Compose", {35}}, {"2/EntrySettings", {53}},
                 {"53/Back", {2}},         {"35/Next", {36}},      {"36/Next", {37}},     {"37/Next", {38}},
                 {"38/Next", {60}}};
    map.reveals = {{"2/SubPanelButton", {"2/EntryProfile"}}};
    map.controlsOf = {{2, {"2/SubPanelButton", "2/EntryMail", "2/EntrySettings"}}, {104, {"104/Compose"}},
                      {53, {"53/Back"}}, {35, {"35/Next"}}, {36, {"36/Next"}}, {37, {"37/Next"}}, {38, {"38/Next"}}};
    struct Case
    {
        const char* control;
        std::set<int32_t> wanted;
        int32_t taps, window;
    };
    const Case cases[] = {
        {"2/EntryProfile", {14}, 1, 14},
        // Through the fold: its own tap, then the one it shows.
        {"2/SubPanelButton", {14}, 2, 14},
        // Through a window's controls; the nearer of two wanted windows.
        {"2/EntryMail", {35, 14}, 2, 35},
        // Round through the settings and back to the main window's fold.
        {"2/EntrySettings", {14}, 4, 14},
        // A circle of windows that never reaches a wanted one ends.
        {"53/Back", {99}, 0, 0},
        // Six taps on: beyond the five searched.
        {"2/EntryMail", {60}, 0, 0},
        {"104/Compose", {60}, 5, 60},
        // A control the map knows nothing of.
        {"2/EntryRun", {14}, 0, 0},
    };
    for (const Case& c : cases)
    {
        int32_t window = 0;
        const int32_t taps = map.TapsTo(c.control, [&](int32_t w) { return c.wanted.count(w) != 0; }, 5, window);
        EXPECT_EQ(taps, c.taps) << c.control;
        EXPECT_EQ(window, c.window) << c.control;
    }
    // On the main window, the way round through the settings and back into it is no way on; the
    // fold's is.
    int32_t window = 0;
    const auto wanted = [](int32_t w) { return w == 14; };
    EXPECT_EQ(map.TapsTo("2/EntrySettings", wanted, 5, window, {2}), 0);
    EXPECT_EQ(map.TapsTo("2/SubPanelButton", wanted, 5, window, {2}), 2);
}

TEST(ExploreRouteMap, AWayBackLeadsToItsOpenerAndARowSeenToOpenAWindowKeepsToIt)
{
    // The travel list (114) of the main window (2): its Court tab shows the contest row, which opens
    // 125, at the place where the Camp tab shows Rankings (106); a walk once came back to 125 from 106.
    RouteMap map;
    map.ledTo = {{"2/EntryLinks", {114}},
                 {"114/Tab1", {}},
                 {"114/GridContent/1/Slot0", {125, 106}},
                 {"114/GridContent/1/Slot0:Rankings", {106, 2}},
                 {"114/GridContent/3/Slot0:Messenger", {2}},
                 {"106/BackButton", {125, 2}},
                 {"2/EntryRanking", {106}}};
    map.reveals = {{"114/Tab1", {"114/GridContent/1/Slot0"}}};
    map.controlsOf = {{2, {"2/EntryLinks", "2/EntryRanking"}}, {114, {"114/Tab1", "114/GridContent/1/Slot0"}}, {106, {"106/BackButton"}}};
    const auto contest = [](int32_t w) { return w == 125; };
    struct Case
    {
        const char* what;
        int32_t opener, taps, window;
    };
    // Rankings' Back, wanting the contest: it brings back the window Rankings came from, and the way
    // goes on from there: the list's row, which the map knows by its place, a tap further on.
    const Case backs[] = {
        {"opened from the main window", 2, 3, 125},
        {"opened from the travel list", 114, 2, 125},
        {"opened from the contest itself", 125, 1, 125},
        {"opener not known", 0, 0, 0},
    };
    for (const Case& c : backs)
    {
        int32_t window = 0;
        EXPECT_EQ(map.TapsBack(106, c.opener, contest, 5, window, {106, c.opener}), c.taps) << c.what;
        EXPECT_EQ(window, c.window) << c.what;
    }
    int32_t window = 0;
    EXPECT_EQ(map.TapsBack(106, 2, contest, 2, window, {106, 2}), 0) << "beyond the taps searched";

    // A row seen opening Rankings is no way to the contest at its place; the messenger's row, seen
    // only bringing the main window back as the list closed, still goes by its place.
    EXPECT_TRUE(map.OpensAWindow("114/GridContent/1/Slot0:Rankings", 114, 2));
    EXPECT_FALSE(map.OpensAWindow("114/GridContent/3/Slot0:Messenger", 114, 2));
    EXPECT_FALSE(map.OpensAWindow("114/GridContent/2/Slot0:Effects", 114, 2));
}
} // namespace
