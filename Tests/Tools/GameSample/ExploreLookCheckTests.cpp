// The explorer's check that a control's look tells what its tap does: a control drawn switched off
// that acts, a button drawn lit that takes no tap, and a lit control that does nothing when tapped while its window is not ready.

#include "Tools/GameSample/explorer/ExploreLookCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace GameExplore;

constexpr int32_t kLoading = 9, kBox = 5, kStage = 45;

// The stage box (window 45) over the main window, with a Sweep and a Fight.
ScreenState Stage(bool settled = true)
{
    ScreenState s;
    s.windows = {2, kStage};
    s.parts = {{"2", 1}, {"45", 1}, {"45/Sweep", 3}, {"45/Fight", 4}, {"45/Tab0/Page", 7}};
    s.settled = settled;
    return s;
}

LookCheck Check()
{
    LookCheck check;
    check.SetBoxes({kBox});
    check.SetSettling({kLoading});
    return check;
}

TEST(ExploreLookCheck, AControlDrawnSwitchedOffThatActsFails)
{
    const std::string off = "drawn faded";
    ScreenState request = Stage(), window = Stage(), box = Stage(), notice = Stage();
    request.requests = 1;
    window.windows.insert(78);
    box.windows.insert(kBox);
    notice.notices = 3;
    const struct
    {
        const char* label;
        ScreenState after;
        std::string fault;
    } cases[] = {
        {"planted: a sweep drawn off that sends its request", request, "a control drawn switched off acts: 45/Sweep (drawn faded) sent a request when tapped"},
        {"planted: one that opens the shop", window, "a control drawn switched off acts: 45/Sweep (drawn faded) opened window 78 when tapped"},
        {"one that says why in a box", box, ""},
        {"one that says why in a notice", notice, ""},
        {"one that takes no tap", Stage(), ""},
    };
    for (const auto& c : cases)
    {
        LookCheck check = Check();
        check.Tapped("45/Sweep", off, Stage(), 0.0, true);
        EXPECT_TRUE(check.Judging()) << c.label;
        std::string fault;
        for (double t = 0.1; t < 2.0 && fault.empty(); t += 0.1)
            fault = check.Frame(t < 0.3 ? Stage() : c.after, t);
        EXPECT_EQ(fault, c.fault) << c.label;
        EXPECT_FALSE(check.Judging()) << c.label;
    }
}

TEST(ExploreLookCheck, ALitControlTappedWhileItsWindowIsNotReadyAnswersOnceItIs)
{
    // Before the tap: the loading window over the main window, the stage box not yet there.
    ScreenState loading;
    loading.windows = {2, kLoading};
    loading.parts = {{"2", 1}, {"9", 1}, {"9/Bar", 20}};
    loading.settled = false;
    ScreenState barOn = loading;
    barOn.parts["9/Bar"] = 60;

    ScreenState tabShown = Stage(false), pageLeft = Stage(false), sent = Stage(false), closed;
    tabShown.parts["45/Tab1/Page"] = 2;
    pageLeft.parts.erase("45/Tab0/Page");
    sent.requests = 4;
    closed.windows = {2};
    closed.parts = {{"2", 1}};
    const struct
    {
        const char* label;
        ScreenState before;
        // The screens while it is not ready, then once it is.
        ScreenState settling, ready;
        bool fails;
    } cases[] = {
        {"planted: tapped during the load, and the loaded window shows only what it loaded", loading, barOn, Stage(), true},
        {"planted: tapped while the window grows, and nothing of it changes", Stage(false), Stage(false), Stage(), true},
        {"a tab's page shown while the window grows", Stage(false), tabShown, tabShown, false},
        {"a page left while the window grows", Stage(false), pageLeft, pageLeft, false},
        {"a request sent while the reply of another is waited for", Stage(false), sent, sent, false},
        {"its window closed while it grew", Stage(false), closed, closed, false},
    };
    for (const auto& c : cases)
    {
        LookCheck check = Check();
        check.Tapped("45/Fight", "", c.before, 0.0);
        EXPECT_TRUE(check.Judging()) << c.label;
        std::string fault;
        for (double t = 0.1; t < 6.0 && fault.empty(); t += 0.1)
        {
            ScreenState s = t < 2.0 ? c.settling : c.ready;
            s.settled = t >= 2.0;
            fault = check.Frame(s, t);
        }
        EXPECT_EQ(!fault.empty(), c.fails) << c.label << ": " << fault;
        if (c.fails)
        {
            EXPECT_NE(fault.find("a lit control dead while its window was not ready: 45/Fight"), std::string::npos) << fault;
        }
        EXPECT_FALSE(check.Judging()) << c.label;
    }
    {
        // Answered once ready: the tap was kept and acted when the window could take it.
        LookCheck check = Check();
        check.Tapped("45/Fight", "", loading, 0.0);
        EXPECT_EQ(check.Frame(loading, 0.5), "");
        EXPECT_EQ(check.Frame(Stage(), 1.0), "");
        ScreenState fought = Stage();
        fought.requests = 1;
        EXPECT_EQ(check.Frame(fought, 1.4), "");
        EXPECT_FALSE(check.Judging());
    }
    {
        // A lit control tapped on a screen at rest is the silent-tap check's, not this one's; a
        // screen that never becomes ready is let be.
        LookCheck check = Check();
        check.Tapped("45/Fight", "", Stage(), 0.0);
        EXPECT_FALSE(check.Judging());
        check.Tapped("45/Fight", "", loading, 0.0);
        for (double t = 0.1; t < 11.0; t += 0.5)
            EXPECT_EQ(check.Frame(loading, t), "");
        EXPECT_FALSE(check.Judging());
    }
}
// A button that takes no tap is drawn switched off, or is a choice already made (a tab, a row), or
// stands under something; one drawn lit fails, named.
TEST(ExploreLookCheck, AButtonDrawnLitThatTakesNoTapFails)
{
    struct Case
    {
        const char* what;
        DeadControl control;
        bool fails;
    };
    const Case cases[] = {
        {"drawn lit", {"90/StageClaim", "", false, true}, true},
        {"faded by the shared look", {"90/StageClaim", "drawn faded", false, false}, false},
        {"on a faded panel", {"90/StageClaim", "on a part drawn faded", false, true}, false},
        {"the tab chosen", {"90/Tab2", "", true, true}, false},
        {"under a box", {"90/StageClaim", "", false, false}, false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = LitButDead({c.control});
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
        if (c.fails)
        {
            EXPECT_NE(fault.find("a lit control takes no tap: 90/StageClaim"), std::string::npos) << fault;
        }
    }
    // The first lit one among several is named.
    EXPECT_NE(LitButDead({{"90/Tab2", "", true, true}, {"90/Claim", "", false, true}}).find("90/Claim"), std::string::npos);
    EXPECT_EQ(LitButDead({}), "");
}
} // namespace

// A lit control's tap taken by what lies over it: the branch from the part hit up to what holds both,
// judged whole; a part that draws or answers anywhere on it leaves the tap to the draw-order checks
// or to the part that takes it.
TEST(ExploreLookCheck, ALitControlUnderAPartThatShowsNothingAndAnswersNoTapFails)
{
    struct Case
    {
        const char* what;
        std::vector<PartOver> over;
        bool fails;
    };
    const Case cases[] = {
        {"another tab's empty list: its viewport and its scroll", {{"Wn104/MailPanel/LetterScroll/LetterScrollViewport"}, {"LetterScroll"}}, true},
        {"a clear picture", {{"Wn104/Clear"}}, true},
        {"a clear part of a shown frame (a tip over its backdrop)", {{"Wn084/FirstFrame/ThirdFrame"}, {"FirstFrame", true}}, false},
        {"words over it", {{"Wn104/Label", true}}, false},
        {"a list whose scroll answers the tap", {{"Wn104/ListViewport"}, {"List", false, true}}, false},
        {"nothing over it", {}, false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = TapSwallowed("104/SystemContent/0/Button", c.over);
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
        if (c.fails)
        {
            EXPECT_EQ(fault, "a lit control that takes no tap: 104/SystemContent/0/Button lies under " + c.over.front().name +
                                 ", which shows nothing and answers no tap")
                << c.what;
        }
    }
}
