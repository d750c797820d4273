// The explorer's checks of what stands in front, each failing on a planted fault and passing what
// the game rightly shows: the drawing order of the shown windows, where a window's way back leads,
// and a tap on a window behind the front one.

#include "Tools/GameSample/explorer/ExploreOrder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

struct OrderCase
{
    const char* what;
    std::vector<DrawnWindow> shown;
    const char* fault; // empty: none
};

TEST(ExploreOrder, TheWindowOpenedLastIsDrawnOverTheOthersAndTheNoticesOverAll)
{
    const OrderCase cases[] = {
        {"a list, the card opened from it on the same layer and the notices",
         {{71, 2, 3, 10, Stands::Window}, {84, 2, 4, 11, Stands::Window}, {5, 9, 0, 12, Stands::Notice}},
         ""},
        {"the settings opened over the login window's server list, raised onto the list's layer",
         {{101, 2, 0, 1, Stands::Home}, {116, 3, 0, 2, Stands::Window}, {53, 3, 1, 3, Stands::Window}},
         ""},
        {"the main window brought back under the card opened from the list it replaced",
         {{2, 2, 0, 4, Stands::Home}, {108, 2, 1, 5, Stands::Window}, {103, 2, 2, 3, Stands::Beside}},
         ""},
        {"the message box over a window opened after it, the loading window over the main window",
         {{1, 9, 1, 5, Stands::Box}, {45, 4, 0, 6, Stands::Window}, {4, 4, 1, 7, Stands::Cover}, {2, 2, 0, 4, Stands::Home}},
         ""},
        {"the floating texts' overlay over the notices", {{8, 10, 0, 3, Stands::Beside}, {5, 9, 0, 2, Stands::Notice}}, ""},
        // Planted: the settings opened after the server list, behind it on the list's lower layer.
        {"the settings under the server list",
         {{101, 2, 0, 1, Stands::Home}, {53, 2, 1, 3, Stands::Window}, {116, 3, 0, 2, Stands::Window}},
         "drawn under: window 53 (opened after it) is drawn under window 116 (layer 2 place 1, under layer 3 place 0)"},
        // Planted: a notice under the window it fades over.
        {"a notice under the training window's button",
         {{25, 2, 0, 1, Stands::Window}, {5, 6, 0, 2, Stands::Notice}, {53, 7, 0, 3, Stands::Window}},
         "drawn under: window 5 (the notices) is drawn under window 53 (layer 6 place 0, under layer 7 place 0)"},
        // Planted: a picture notice over the loading window.
        {"a picture notice over the loading window",
         {{4, 2, 1, 1, Stands::Cover}, {117, 8, 0, 2, Stands::Window}},
         "drawn under: window 4 (the loading window, which covers the screen) is drawn under window 117 (layer 2 place 1, under layer 8 place 0)"},
        // Planted: a window opened over the message box's layer.
        {"a message box under a window",
         {{1, 9, 0, 1, Stands::Box}, {45, 9, 1, 2, Stands::Window}},
         "drawn under: window 1 (a message box) is drawn under window 45 (layer 9 place 0, under layer 9 place 1)"},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(DrawnUnder(c.shown), c.fault) << c.what;
}

TEST(ExploreOrder, APanelThatOpensOverControlsOfItsWindowCoversThemWhollyOrLeavesThemAlone)
{
    // The main window's feature row (order 1-3) and the sub-panel opened over it (order 4, its own
    // buttons 5-6), on the screen in points.
    const DrawnPart row = {"2/EntryCollection", 2, 3, 16, 553, 106, 597, true, false};
    const DrawnPart pictures = {"2/EntryPictures", 3, 4, 593, 553, 683, 597, true, false};
    const DrawnPart own = {"2/EntryRanking", 5, 6, 5, 468, 155, 522, true, false};
    const DrawnPart inside = {"2/EntryParty", 6, 7, 485, 533, 635, 587, true, false};
    const DrawnPart apart = {"2/EntryCampaign", 7, 8, 860, 598, 1018, 660, true, false};
    const auto panel = [](double right, float alpha) { return DrawnPart{"2/SubPanel", 4, 7, 0, 460, right, 600, false, true, alpha}; };
    struct Case
    {
        const char* what;
        std::vector<DrawnPart> parts;
        const char* fault;
    };
    const Case cases[] = {
        {"the sub-panel covering the whole row, opaque; its own buttons and a control apart",
         {row, pictures, panel(690, 1.0f), own, inside, apart},
         ""},
        {"the sub-panel closed: nothing drawn over the row", {row, pictures, own, apart}, ""},
        {"a control holding the panel (a button's own badge panel)",
         {DrawnPart{"2/EntryMail", 1, 9, 420, 600, 520, 660, true, false}, DrawnPart{"2/MailMark", 2, 3, 420, 600, 520, 660, false, true, 0.5f}},
         ""},
        // Planted: the sub-panel narrower than the row, its last entry showing beside it.
        {"the sub-panel narrower than the row under it", {row, pictures, panel(650, 1.0f), own, inside},
         "drawn under: 2/EntryPictures is drawn under 2/SubPanel, a panel of its own window, and shows partly beside it"},
        // Planted: the sub-panel wide enough but see-through.
        {"a see-through sub-panel over the row", {row, panel(690, 0.85f), own},
         "drawn under: 2/EntryCollection is drawn under 2/SubPanel, a panel of its own window, and shows through it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartlyUnder(c.parts), c.fault) << c.what;
}

TEST(ExploreOrder, TheFrontWindowIsTheFrontMostThatTakesTaps)
{
    // The guide, the notices and the HUD take no taps from the window in front of them.
    EXPECT_EQ(FrontWindow({{71, 2, 3, 1, Stands::Window}, {56, 7, 0, 2, Stands::Guide}, {5, 9, 0, 3, Stands::Notice}}), 71);
    EXPECT_EQ(FrontWindow({{2, 2, 0, 1, Stands::Home}, {103, 2, 1, 2, Stands::Beside}}), 2);
    EXPECT_EQ(FrontWindow({{2, 2, 0, 1, Stands::Home}, {1, 9, 0, 2, Stands::Box}, {3, 9, 1, 3, Stands::Blocker}}), 3);
    EXPECT_EQ(FrontWindow({{8, 10, 0, 1, Stands::Beside}}), 0);
    // The chat bar beside the battle is drawn over it, by its layer or its place on the same one; a
    // window not shown is over nothing.
    const std::vector<DrawnWindow> battle = {{11, 5, 0, 1, Stands::Window}, {103, 6, 0, 2, Stands::Beside}, {9, 5, 1, 3, Stands::Beside}};
    EXPECT_TRUE(DrawnOver(battle, 103, 11));
    EXPECT_TRUE(DrawnOver(battle, 9, 11));
    EXPECT_FALSE(DrawnOver(battle, 11, 103));
    EXPECT_FALSE(DrawnOver(battle, 65, 11));
}

TEST(ExploreOrder, TheFrontBeneathTheBlockerIsWhatShowsOnceItHasGone)
{
    // The contest's rankings closed, the contest brought back asks the server at once: the waiting
    // window stands over it a while.
    const std::vector<DrawnWindow> waiting = {{2, 5, 0, 1, Stands::Home}, {125, 5, 1, 2, Stands::Window}, {3, 9, 0, 3, Stands::Blocker}};
    EXPECT_EQ(FrontWindow(waiting), 3);
    EXPECT_EQ(FrontBeneathTheBlocker(waiting), 125);
    EXPECT_EQ(FrontBeneathTheBlocker({{2, 5, 0, 1, Stands::Home}, {125, 5, 1, 2, Stands::Window}}), 125);
    EXPECT_EQ(FrontBeneathTheBlocker({{3, 9, 0, 3, Stands::Blocker}}), 0);
}

TEST(ExploreOrder, AWayBackBringsBackTheWindowItWasOpenedFrom)
{
    {
        // The bag opens the enhancement, whose close brings the bag back in front; the bag's own back
        // then leads to the main window it was opened from.
        WayBackLeads leads;
        leads.Opened(2, 71);
        leads.Opened(71, 32);
        EXPECT_EQ(leads.Left(32, 71, {2, 71, 103}), "");
        EXPECT_EQ(leads.Left(71, 2, {2, 103}), "");
    }
    {
        // Planted: the enhancement's close shows the main window, the bag gone.
        WayBackLeads leads;
        leads.Opened(2, 71);
        leads.Opened(71, 32);
        EXPECT_EQ(leads.Left(32, 2, {2, 103}), "a way back that leads elsewhere: from window 32 to window 2, not window 71 (not shown), which it was opened from");
        // Judged once: the next way back of the same window is not held to it.
        EXPECT_EQ(leads.Left(32, 2, {2}), "");
    }
    {
        // Planted: the settings' X leaves the help it opened over the login window in front.
        WayBackLeads leads;
        leads.Opened(101, 53);
        leads.Opened(53, 57);
        leads.Opened(57, 53);
        EXPECT_EQ(leads.From(53), 101) << "a window opened again from the one it opened keeps where it came from";
        leads.Opened(2, 53);
        EXPECT_EQ(leads.From(53), 101) << "a window known, brought in front again, keeps where it came from";
        EXPECT_EQ(leads.Left(53, 57, {101, 57}), "a way back that leads elsewhere: from window 53 to window 57, not window 101 (shown behind it), which it was opened from");
    }
    {
        // The role list opens the formation, which stays the list's until it is left; the
        // formation's slot opens the list again as its picker, as the game records it: the list's
        // close brings the formation back, whose own back then leads to the list.
        WayBackLeads leads;
        leads.Opened(2, 16);
        leads.Opened(16, 13);
        leads.Opened(13, 16, true);
        EXPECT_EQ(leads.Left(16, 13, {13, 103}), "");
        EXPECT_EQ(leads.Left(13, 16, {16, 103}), "");
        // Planted: without the game's record the list keeps where it first came from.
        WayBackLeads kept;
        kept.Opened(2, 16);
        kept.Opened(16, 13);
        kept.Opened(13, 16);
        EXPECT_EQ(kept.Left(16, 13, {13, 103}),
                  "a way back that leads elsewhere: from window 16 to window 13, not window 2 (not shown), which it was opened from");
    }
    {
        // The role list opens a general's window, that window its feature, whose home button goes
        // home and takes all three away. A battle result's link later opens the general's window
        // again, from no window the person can go back to: its way back is not held to the list.
        WayBackLeads leads;
        leads.Opened(2, 16);
        leads.Opened(16, 15);
        leads.Opened(15, 21);
        leads.ForgetPutAway({2, 15, 16, 21, 103});
        EXPECT_EQ(leads.From(15), 16) << "a window put away under a shown one waits to come back";
        leads.ForgetPutAway({2, 103});
        EXPECT_EQ(leads.From(15), 0);
        EXPECT_EQ(leads.From(16), 0);
        EXPECT_EQ(leads.Left(15, 45, {45, 103}), "");
        // Planted: kept while the window it went over still shows, the list it came from is owed.
        WayBackLeads kept;
        kept.Opened(2, 16);
        kept.Opened(16, 15);
        kept.Opened(15, 21);
        kept.ForgetPutAway({2, 21, 103});
        EXPECT_EQ(kept.Left(15, 45, {45, 103}),
                  "a way back that leads elsewhere: from window 15 to window 45, not window 16 (not shown), which it was opened from");
    }
    {
        // The area map's list walks the lord to the group registrar and the map is closed on the
        // way: the main window stands in front, then the registrar's window comes over it as the
        // lord arrives. The map's close led home.
        WayBackLeads arrived;
        arrived.Opened(2, 41);
        EXPECT_EQ(arrived.Left(41, 137, {137, 103}, true, true), "");
        // Planted: the close itself shows the registrar's window, the main window never in front.
        WayBackLeads closed;
        closed.Opened(2, 41);
        EXPECT_EQ(closed.Left(41, 137, {137, 103}, true, false),
                  "a way back that leads elsewhere: from window 41 to window 137, not window 2 (not shown), which it was opened from");
    }
    {
        // The bag opens the set, the set a piece's tip, whose link opens the set again over the tip:
        // the set's close brings the tip back, and the tip's close, the set put away by the person,
        // the bag beneath.
        WayBackLeads leads;
        leads.Opened(2, 71);
        leads.Opened(71, 72);
        leads.Opened(72, 84);
        leads.Opened(84, 72, true);
        EXPECT_EQ(leads.Left(72, 84, {2, 71, 84}), "");
        EXPECT_EQ(leads.Left(84, 71, {2, 71}), "");
        EXPECT_EQ(leads.Left(71, 2, {2}), "");
        // Planted: the tip's close with the set still shown must bring the set back.
        WayBackLeads shownStill;
        shownStill.Opened(71, 72);
        shownStill.Opened(72, 84);
        shownStill.Opened(84, 72, true);
        EXPECT_EQ(shownStill.Left(72, 84, {71, 84}), "");
        shownStill.Opened(84, 72, true);
        EXPECT_EQ(shownStill.Left(84, 71, {71, 72}), "a way back that leads elsewhere: from window 84 to window 71, not window 72 (shown behind it), which it was opened from");
        // Planted: a window whose opener was never left to it still leads there.
        WayBackLeads never;
        never.Opened(71, 72);
        never.Opened(72, 84);
        EXPECT_EQ(never.Left(84, 71, {71}), "a way back that leads elsewhere: from window 84 to window 71, not window 72 (not shown), which it was opened from");
    }
    {
        // A box's preview opens an item's tip, whose action opens the set over it; a piece tapped in
        // the set shows the tip anew over the set, and the tip is put away: the set's close leads to
        // the preview, where the tip came from.
        for (const bool anew : {false, true})
        {
            SCOPED_TRACE(anew);
            WayBackLeads leads;
            leads.Opened(109, 89);
            leads.Opened(89, 84);
            leads.Opened(84, 72);
            leads.Opened(72, 84, anew);
            EXPECT_EQ(leads.Left(72, 89, {89, 109}), "");
            // Planted: the set's close leads past the preview.
            WayBackLeads past;
            past.Opened(109, 89);
            past.Opened(89, 84);
            past.Opened(84, 72);
            past.Opened(72, 84, anew);
            EXPECT_EQ(past.Left(72, 109, {109}),
                      "a way back that leads elsewhere: from window 72 to window 109, not window 84 (not shown), which it was opened from");
        }
    }
    {
        // Back on the main window, a level-up that waited for it comes over it; over another window
        // it would be a way back that leads elsewhere.
        WayBackLeads leads;
        leads.Opened(2, 35);
        EXPECT_EQ(leads.Left(35, 10, {2, 10, 103}, true), "");
        leads.Opened(16, 15);
        EXPECT_EQ(leads.Left(15, 10, {16, 10}, false), "a way back that leads elsewhere: from window 15 to window 10, not window 16 (shown behind it), which it was opened from");
    }
    {
        // The draw's results open the reveal and the card of the general it brought: the reveal's
        // close leaves the card in front, which came from the results too.
        WayBackLeads leads;
        leads.Opened(6, 86);
        leads.Opened(6, 17);
        EXPECT_EQ(leads.Left(86, 17, {2, 6, 17}), "");
        EXPECT_EQ(leads.Left(17, 6, {2, 6}), "");
    }
    {
        // A way back that did not put its window away is the silent check's to judge, and a window
        // the server put away is forgotten.
        WayBackLeads leads;
        leads.Opened(2, 36);
        EXPECT_EQ(leads.Left(36, 36, {2, 36}), "");
        leads.Opened(2, 45);
        leads.Forget(45);
        EXPECT_EQ(leads.Left(45, 101, {101}), "");
    }
}

TEST(ExploreOrder, AWindowThatHidesTheSceneHidesItsNameTags)
{
    const std::vector<ScenePart> tags = {{"ZhaoYun", 0, true}, {"bubble", 3, false}};
    EXPECT_EQ(SceneShowsThrough({}, tags), "") << "nothing hides the scene: its tags show";
    EXPECT_EQ(SceneShowsThrough({{32, 5, 0, 9, Stands::Window}}, {{"ZhaoYun", 0, false}, {"bubble", 3, false}}), "");
    // Planted: the enhancement over the scene, a name tag left showing beneath it.
    EXPECT_EQ(SceneShowsThrough({{32, 5, 0, 9, Stands::Window}}, tags),
              "shows through: the scene's ZhaoYun (layer 0) shows through window 32 (layer 5), which hides the scene");
    // A bubble on a layer above the window that hides the scene is drawn over it: not this fault.
    EXPECT_EQ(SceneShowsThrough({{71, 2, 0, 9, Stands::Window}}, {{"bubble", 3, true}}), "");
}

// Home in front for a tap that put its window away: the main window in front, or in front beneath
// the blocker that holds the taps while the lord walks to where a map's row sent him.
TEST(ExploreOrder, HomeStandsInFrontAlsoBeneathTheBlocker)
{
    struct Case
    {
        const char* what;
        std::vector<DrawnWindow> shown;
        bool home;
    };
    const Case cases[] = {
        {"the main window alone", {{2, 2, 0, 1, Stands::Home}, {49, 0, 0, 2, Stands::Beside}}, true},
        {"the blocker over the main window, the lord walking", {{2, 2, 0, 1, Stands::Home}, {3, 9, 0, 2, Stands::Blocker}}, true},
        {"the blocker over the map still open", {{2, 2, 0, 1, Stands::Home}, {41, 2, 1, 2, Stands::Window}, {3, 9, 0, 3, Stands::Blocker}}, false},
        {"a window over the main window", {{2, 2, 0, 1, Stands::Home}, {137, 2, 1, 2, Stands::Window}}, false},
        {"a message box over the main window", {{2, 2, 0, 1, Stands::Home}, {1, 9, 0, 2, Stands::Box}}, false},
        {"nothing shown", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeInFront(c.shown, 2), c.home) << c.what;
}

TEST(ExploreOrder, AWindowsModelStaysInsideThePartThatHoldsIt)
{
    // The Recruit card's frame at (440,270)-(585,412).
    const auto at = [](double l, double t, double r, double b) {
        Game::Ui::DrawOrder::ModelInFrame w;
        w.left = l, w.top = t, w.right = r, w.bottom = b;
        w.frameLeft = 440, w.frameTop = 270, w.frameRight = 585, w.frameBottom = 412;
        return w;
    };
    struct Case
    {
        const char* what;
        Game::Ui::DrawOrder::ModelInFrame where;
        const char* fault;
    };
    const Case cases[] = {
        {"inside", at(490, 280, 535, 385), ""},
        {"touching the frame's edges, within a pixel", at(439.2, 269.5, 585.8, 412.6), ""},
        {"planted: the spear over the frame's top", at(495, 262, 535, 385),
         "spills out: window 73's model ModelHolder at (495,262)-(535,385) reaches outside the part that holds it at (440,270)-(585,412)"},
        {"planted: wider than the frame", at(420, 280, 600, 385),
         "spills out: window 73's model ModelHolder at (420,280)-(600,385) reaches outside the part that holds it at (440,270)-(585,412)"},
        {"planted: below it", at(490, 300, 535, 430),
         "spills out: window 73's model ModelHolder at (490,300)-(535,430) reaches outside the part that holds it at (440,270)-(585,412)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelSpillsOut({ShownModel{73, "ModelHolder", c.where}}), c.fault) << c.what;
    EXPECT_EQ(ModelSpillsOut({}), "") << "no model shown";
}

// The activities window's bandit (its place at depth -200, nearer than the window's plane at 0)
// beside the list of activities: covering the list's edge or a button behind it is a fault; a button
// standing in front of it (moved nearer, drawn after the part that holds it), the stand it is on, or a
// part it does not reach, is none.
TEST(ExploreOrder, AWindowsModelIsDrawnOverNoPartOfItsWindowBehindIt)
{
    ShownModel bandit{48, "DisplayAnchor", {}};
    bandit.where.left = 320, bandit.where.top = 330, bandit.where.right = 392, bandit.where.bottom = 492;
    bandit.where.depth = -200;
    const auto part = [](const char* name, double l, double t, double r, double b, double depth) {
        DrawnPart p;
        p.name = name;
        p.left = l, p.top = t, p.right = r, p.bottom = b;
        p.control = true;
        p.depth = depth;
        return p;
    };
    DrawnPart list = part("48/ActivityScroll", 64, 208, 330, 678, 0);
    list.control = false;
    list.list = true;
    DrawnPart stand = part("48/Stand", 300, 480, 420, 500, 0);
    stand.holdsModel = true;
    struct Case
    {
        const char* what;
        DrawnPart part;
        const char* fault;
    };
    const Case cases[] = {
        {"planted: the list's edge under the figure", list,
         "drawn under: 48/ActivityScroll, a list of window 48, is drawn under the window's model DisplayAnchor (10 x 162 px of it covered)"},
        {"planted: a button behind it", part("48/RecordsButton", 336, 470, 475, 516, 0),
         "drawn under: 48/RecordsButton, a control of window 48, is drawn under the window's model DisplayAnchor (56 x 22 px of it covered)"},
        {"a button standing in front of it", part("48/RecordsButton", 336, 470, 475, 516, -240), ""},
        {"the stand it is on", stand, ""},
        {"within two pixels of its edge", part("48/Tab", 200, 300, 322, 340, 0), ""},
        {"beside it", part("48/SweepButton", 485, 606, 623, 652, 0), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelOverParts(bandit, {c.part}), c.fault) << c.what;
    DrawnPart label = part("48/Title", 320, 330, 392, 492, 0);
    label.control = false;
    EXPECT_EQ(ModelOverParts(bandit, {label}), "") << "a text under the figure is no control";
    // A box opened over the list, the figure standing in it: the box hides the list first.
    DrawnPart box = part("48/DetailPopup", 60, 200, 960, 680, 0);
    box.control = false;
    box.panel = true;
    box.holdsModel = true;
    list.order = 1;
    box.order = 2, box.end = 4;
    EXPECT_EQ(ModelOverParts(bandit, {list, box}), "") << "a list under the opaque box that holds the figure";
    // Planted: a box left see-through, one drawn before the list, and one that leaves the list's edge.
    DrawnPart faint = box;
    faint.alpha = 0.5f;
    DrawnPart before = box;
    before.order = 0, before.end = 1;
    DrawnPart narrow = box;
    narrow.left = 325;
    for (const DrawnPart& b : {faint, before, narrow})
        EXPECT_EQ(ModelOverParts(bandit, {list, b}),
                  "drawn under: 48/ActivityScroll, a list of window 48, is drawn under the window's model DisplayAnchor (10 x 162 px of it covered)");
}

// A window that hides the scene by a solid panel left a little see-through lets the scene's figures
// through; an opaque panel, or a shade meant to dim the scene, is none.
TEST(ExploreOrder, TheSceneShowsThroughNoSolidPanelThatHidesIt)
{
    struct Case
    {
        const char* what;
        float alpha;
        const char* fault;
    };
    const Case cases[] = {
        {"planted: the stage window's panel at 0.96", 0.96f, "shows through: the scene shows through window 45's panel StagePanel (opacity 0.96), which hides the scene"},
        {"planted: at the edge of solid", 0.75f, "shows through: the scene shows through window 45's panel StagePanel (opacity 0.75), which hides the scene"},
        {"opaque", 1.0f, ""},
        {"a shade that dims the scene", 0.55f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneThroughCover({SceneCover{45, "StagePanel", c.alpha}}), c.fault) << c.what;
    EXPECT_EQ(SceneThroughCover({}), "") << "no window hides the scene";
}

TEST(ExploreOrder, AWindowBroughtBackShowsTheTabItWasLeftOn)
{
    const TabPage activities{"137/Tab3", {"137/Go[0]", "137/Go[1]", "137/Reward[0]"}};
    struct Case
    {
        const char* what;
        int32_t window;
        TabPage left;
        std::set<std::string> shown;
        const char* fault;
    };
    const Case cases[] = {
        {"back on Activities, its rows' Go there", 137, activities, {"137/Tab1", "137/Tab3", "137/Go[1]", "137/Close"}, ""},
        {"planted: back on the first tab, the rows gone", 137, activities, {"137/Tab1", "137/Tab3", "137/Notice", "137/Close"},
         "a window brought back on another tab: window 137 came back without what its tab 137/Tab3 showed (137/Go[0], ...), the tab it was left on"},
        {"no tab tapped in it: nothing to keep", 137, TabPage{}, {"137/Tab1"}, ""},
        {"a tab that brought one control", 71, TabPage{"71/TabGoods", {"71/Sell"}}, {"71/TabAll"},
         "a window brought back on another tab: window 71 came back without what its tab 71/TabGoods showed (71/Sell), the tab it was left on"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BroughtBackOnAnotherTab(c.window, c.left, c.shown), c.fault) << c.what;
}

TEST(ExploreOrder, AWindowBroughtBackShowsItsListsWhereTheyWereLeft)
{
    struct Case
    {
        const char* what;
        std::map<std::string, float> left, shown;
        const char* fault;
        std::map<std::string, ListRows> leftRows, shownRows;
    };
    const Case cases[] = {
        {"back on the rows it was left on", {{"114/GridScroll", 0.6f}}, {{"114/GridScroll", 0.6f}}, "", {}, {}},
        // A role's detail left on its sixth role: the window above chose the first, out of the one
        // row in view, and the strip brings it into view.
        {"the row chosen above it brought into view", {{"15/RoleStrip", 0.5f}}, {{"15/RoleStrip", 0.0f}}, "",
         {{"15/RoleStrip", {5, 5, 5}}}, {{"15/RoleStrip", {0, 0, 0}}}},
        {"planted: moved to its start while the row chosen stood in view", {{"15/RoleStrip", 0.5f}}, {{"15/RoleStrip", 0.0f}},
         "a window brought back with its list moved: window 15 came back with 15/RoleStrip at its first rows, not where it was left "
         "(50% along)",
         {{"15/RoleStrip", {1, 0, 3}}}, {{"15/RoleStrip", {1, 0, 3}}}},
        {"planted: moved to its start, and the row chosen not in view there either", {{"15/RoleStrip", 0.5f}}, {{"15/RoleStrip", 0.0f}},
         "a window brought back with its list moved: window 15 came back with 15/RoleStrip at its first rows, not where it was left "
         "(50% along)",
         {{"15/RoleStrip", {5, 5, 5}}}, {{"15/RoleStrip", {3, 0, 0}}}},
        {"its rows changed meanwhile: a little elsewhere", {{"114/GridScroll", 0.6f}}, {{"114/GridScroll", 0.45f}}, "", {}, {}},
        {"left at its first rows", {{"114/GridScroll", 0.1f}}, {{"114/GridScroll", 0.0f}}, "", {}, {}},
        {"the list no longer longer than its view", {{"114/GridScroll", 0.6f}}, {}, "", {}, {}},
        {"planted: back at its first rows", {{"114/GridScroll", 0.6f}}, {{"114/GridScroll", 0.0f}},
         "a window brought back with its list moved: window 114 came back with 114/GridScroll at its first rows, not where it was left "
         "(60% along)", {}, {}},
        {"planted: the second of two lists", {{"137/TabScroll", 0.0f}, {"137/MemberScroll", 1.0f}},
         {{"137/TabScroll", 0.0f}, {"137/MemberScroll", 0.01f}},
         "a window brought back with its list moved: window 137 came back with 137/MemberScroll at its first rows, not where it was left "
         "(100% along)", {}, {}},
    };
    for (const Case& c : cases)
    {
        const int32_t window = std::stoi(c.left.begin()->first);
        EXPECT_EQ(BroughtBackWithListMoved(window, c.left, c.shown, c.leftRows, c.shownRows), c.fault) << c.what;
    }
}

TEST(ExploreOrder, ATapOnAWindowBehindTheFrontOneMustNotAct)
{
    struct Case
    {
        const char* control;
        int32_t window;
        Stands stands;
        int32_t front;
        Stands frontStands;
        bool acted;
        const char* fault;
    };
    const Case cases[] = {
        // The front window's own control, the HUD beside the main window, the guide's pointer, and a
        // tap that did nothing.
        {"53/SettingsClose", 53, Stands::Window, 53, Stands::Window, true, ""},
        {"103/ChatBar", 103, Stands::Beside, 2, Stands::Home, true, ""},
        {"56/GuideArrow", 56, Stands::Guide, 71, Stands::Window, true, ""},
        {"101/SocialLoginButton", 101, Stands::Home, 53, Stands::Window, false, ""},
        // Planted: the login window's social login tapped while its settings are open over it, and the
        // chat bar tapped behind a card.
        {"101/SocialLoginButton", 101, Stands::Home, 53, Stands::Window, true,
         "a tap on 101/SocialLoginButton of window 101, behind window 53 in front, acted: a request went out"},
        {"103/ChatBar", 103, Stands::Beside, 108, Stands::Window, true,
         "a tap on 103/ChatBar of window 103, behind window 108 in front, acted: a request went out"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BehindTapActed(c.control, c.window, c.stands, c.front, c.frontStands, c.acted, "a request went out"), c.fault) << c.control;
}
} // namespace

TEST(ExploreOrder, TheGuidesHighlightStandsOverTheButtonItPointsAt)
{
    const auto box = [](double left, double top, double right, double bottom) {
        DrawnPart p;
        p.left = left, p.top = top, p.right = right, p.bottom = bottom;
        return p;
    };
    const DrawnPart hole = box(848, 310, 1008, 385);
    struct Case
    {
        const char* what;
        DrawnPart button;
        const char* fault;
    };
    const Case cases[] = {
        {"the button under the hole", box(859, 322, 997, 376), ""},
        {"a hole laid a few pixels beside its button", box(1012, 320, 1100, 370), ""},
        // Planted: the side menu folded away with the button while the highlight stayed.
        {"the button slid off the screen's edge", box(1100, 322, 1238, 376),
         "the guide points at nothing: its highlight for 2/EntryFormation stays at (928, 348) while the button stands at (1169, 349)"},
        {"the button moved below the hole", box(859, 420, 997, 474),
         "the guide points at nothing: its highlight for 2/EntryFormation stays at (928, 348) while the button stands at (928, 447)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuideHighlightAway("2/EntryFormation", hole, c.button), c.fault) << c.what;
}

TEST(ExploreOrder, ACellsNumberStandsClearOfThePicturesBesideItOrWhollyOnOne)
{
    const auto box = [](const char* name, double left, double top, double right, double bottom) {
        DrawnPart p;
        p.name = name;
        p.left = left, p.top = top, p.right = right, p.bottom = bottom;
        return p;
    };
    // A reward cell: the quality frame and the icon in it, the name below.
    const std::vector<DrawnPart> cell = {box("6/Item0/Button/Frame", 388, 298, 452, 362), box("6/Item0/Button/Icon", 393, 303, 447, 357)};
    struct Case
    {
        const char* what;
        DrawnPart laidOut;
        const char* fault;
    };
    const Case cases[] = {
        {"below the frame, clear of it", box("", 404, 364, 436, 378), ""},
        {"written wholly on its icon", box("", 420, 340, 446, 356), ""},
        {"touching the frame's edge by a pixel", box("", 451, 340, 470, 356), ""},
        // Planted: the sweep's "300" at the cell's corner, its first digit over the frame's rim.
        {"across the frame's right edge", box("", 444, 346, 464, 360),
         "a number across a picture's edge: 6/Item0/Button/Count \"300\" laid out at (444,346)-(464,360) runs over the edge of "
         "6/Item0/Button/Frame at (388,298)-(452,362)"},
        {"across the frame's bottom edge", box("", 404, 355, 436, 369),
         "a number across a picture's edge: 6/Item0/Button/Count \"300\" laid out at (404,355)-(436,369) runs over the edge of "
         "6/Item0/Button/Frame at (388,298)-(452,362)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberAcrossPicture({CellNumber{"6/Item0/Button/Count", "300", c.laidOut, cell}}), c.fault) << c.what;
    EXPECT_EQ(NumberAcrossPicture({}), "");
    for (const auto& [text, number] : std::vector<std::pair<std::string, bool>>{
             {"300", true}, {"1/5", true}, {"+12%", true}, {"x2", true}, {"", false}, {"Lv5", false}, {"Coins", false}, {"-", false}})
        EXPECT_EQ(IsCellNumber(text), number) << text;
}
