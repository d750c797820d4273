// What stands in front and where Back leads: the drawing rule over shown windows (the window opened
// last over the windows opened before it, whatever their layers; the boxes, the blocker and the
// notices over them; the windows behind the front one taking no taps), and a window's way back
// bringing back the window it was opened from, the window a link leaves staying under the one it
// opens.
#include "Tests/Game/UI/Framework/FrameworkTestSupport.h"

#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using FrameworkTest::MakeWindow;
using FrameworkTest::Trace;
using System::Ref;
using Standing = Game::Ui::DrawOrder::Standing;

namespace
{
std::string Placement(const std::vector<Ui::DrawOrder::Placed>& placed)
{
    std::string s;
    for (const Ui::DrawOrder::Placed& p : placed)
        s += (s.empty() ? "" : " ") + std::to_string(p.id) + "@" + std::to_string(p.layer) + (p.takesTaps ? "" : "-");
    return s;
}

TEST(DrawOrderRule, TheWindowOpenedLastStandsInFrontAndTakesTheTaps)
{
    struct Case
    {
        const char* what;
        std::vector<Ui::DrawOrder::ShownWindow> shown;
        // Back first: id@layer, "-" for a window that takes no taps.
        const char* placed;
    };
    const Case cases[] = {
        {"the main window with the HUD beside it, then a list over it: the HUD keeps its taps only with the main window in front",
         {{49, 0, 1, Standing::Beside}, {2, 2, 2, Standing::Home}, {103, 2, 3, Standing::Beside}},
         "49@0 2@2 103@2"},
        {"a list opened over the main window shuts the HUD's taps",
         {{49, 0, 1, Standing::Beside}, {2, 2, 2, Standing::Home}, {103, 2, 3, Standing::Beside}, {71, 2, 4, Standing::Window}},
         "49@0- 2@2- 103@2- 71@2"},
        {"the settings opened over the login window's server list stand on the list's layer, in front",
         {{101, 2, 1, Standing::Home}, {116, 3, 2, Standing::Window}, {53, 2, 3, Standing::Window}},
         "101@2- 116@3- 53@3"},
        {"a window of a higher layer opened later stays on its own layer",
         {{101, 2, 1, Standing::Home}, {53, 2, 2, Standing::Window}, {116, 3, 3, Standing::Window}},
         "101@2- 53@2- 116@3"},
        {"the notices over the message box and every window, taking no taps from the box",
         {{5, 6, 1, Standing::Notice}, {25, 2, 2, Standing::Window}, {1, 9, 3, Standing::Box}, {53, 7, 4, Standing::Window}},
         "25@2- 53@7- 1@9 5@9"},
        {"the loading window covers every window, a picture notice opened after it included, under a box",
         {{2, 2, 1, Standing::Home}, {4, 2, 2, Standing::Cover}, {117, 8, 3, Standing::Window}, {1, 9, 4, Standing::Box}},
         "2@2- 117@8- 4@8- 1@9"},
        {"the blocker over every window but an open message box, which takes its taps",
         {{45, 2, 1, Standing::Window}, {1, 9, 2, Standing::Box}, {3, 9, 3, Standing::Blocker}},
         "45@2- 3@9- 1@9"},
        {"a window left behind the main window takes no taps while the HUD beside it does",
         {{105, 2, 1, Standing::Window}, {49, 0, 2, Standing::Beside}, {2, 2, 3, Standing::Home}, {103, 2, 4, Standing::Beside}},
         "49@0 105@2- 2@2 103@2"},
        {"the HUD shown again after a window left over the main window takes no taps through it",
         {{2, 2, 1, Standing::Home}, {7, 2, 2, Standing::Window}, {49, 2, 3, Standing::Beside}, {103, 2, 4, Standing::Beside}},
         "2@2- 7@2 49@2- 103@2-"},
        {"the guide over the window it guides passes the taps to it",
         {{71, 2, 1, Standing::Window}, {56, 7, 2, Standing::Guide}},
         "71@2 56@7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Placement(Ui::DrawOrder::Arrange(c.shown)), c.placed) << c.what;
}

class WayBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = FrameworkTest::StartManager(managerObject);
        for (int i = 0; i < 10; ++i)
            roots.push_back(System::New<GameObject>(System::String::New("Layer")));
        manager->SetLayerRoots(roots);
        // 2 the main window; 12, 20, 30 a list, a detail and a card on layer 2; 50 a window of layer 4.
        for (const auto& [id, layer] : std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {12, 2}, {20, 2}, {30, 2}, {50, 4}})
        {
            Ref<TraceWindow> w = MakeWindow(System::String::Format(u"Wn{0:D3}", id)->ToUtf8().c_str());
            w->Setup();
            w->SetLayerIndex(layer);
            w->CachedTransform()->SetParent(roots[size_t(layer)]->get_transform(), false);
            manager->RegisterWindow(w);
            windows.push_back(w);
        }
        Trace().clear();
    }
    void TearDown() override
    {
        for (const Ref<TraceWindow>& w : windows)
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(w->CachedGameObject().Get()));
        for (const Ref<GameObject>& r : roots)
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.Get()));
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
        Ui::UIManager::ResetStaticsForTests();
        EventHub::Release();
    }
    static WindowArgs Args(std::initializer_list<int32_t> v) { return System::Array<int32_t>::From(v); }
    static std::vector<int32_t> History() { return FrameworkTest::HistoryIds(); }
    std::string ShownNow()
    {
        std::string s;
        for (const Ui::DrawOrder::Placed& p : manager->DrawingOrder())
            s += (s.empty() ? "" : " ") + std::to_string(p.id);
        return s;
    }
    Ref<TraceWindow> Window(int32_t id)
    {
        for (const Ref<TraceWindow>& w : windows)
            if (w->GetWindowId() == id)
                return w;
        return nullptr;
    }
    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    std::vector<Ref<GameObject>> roots;
    std::vector<Ref<TraceWindow>> windows;
};
} // namespace

// The bag puts itself away from the history before its item's link opens the enhancement: the bag
// stays under it, and the enhancement's close brings it back; the bag's own back then leads to the
// main window it came from. A frame between the two is two actions: the bag is gone by then.
TEST_F(WayBackTest, ALinkFromAWindowThatPutsItselfAwayKeepsItUnderTheWindowItOpens)
{
    manager->Navigate(2, Args({0}));
    manager->Navigate(12, Args({1}));
    manager->GoBack();
    manager->Navigate(20, Args({2}));
    EXPECT_EQ(History(), (std::vector<int32_t>{20, 12, 2}));
    EXPECT_EQ(ShownNow(), "20");
    EXPECT_EQ(Ui::UIManager::CameFromId(20), 12);
    Trace().clear();
    Game::UIManager::Dismiss(20);
    EXPECT_EQ(ShownNow(), "12");
    EXPECT_EQ(Trace(), "hide20 params12(1)") << "the bag comes back as it was opened";
    Game::UIManager::Dismiss(12);
    EXPECT_EQ(ShownNow(), "2");
    EXPECT_TRUE(History() == std::vector<int32_t>{2});

    manager->Navigate(12, Args({1}));
    manager->GoBack();
    manager->LateUpdate();
    manager->Navigate(20, Args({2}));
    EXPECT_EQ(History(), (std::vector<int32_t>{20, 2}));

    // An outcome that took another window's place (a battle's result over the battle) and puts
    // itself away before its tip's link is no place to come back to: the link's window goes back to
    // what the history brought back in its stead.
    manager->ReplaceTop(30, Args({3}));
    EXPECT_TRUE(Ui::UIManager::IsOutcome(30));
    manager->GoBack();
    manager->Navigate(12, Args({1}));
    EXPECT_EQ(History(), (std::vector<int32_t>{12, 2}));
    EXPECT_EQ(Ui::UIManager::CameFromId(12), 2);
    manager->Navigate(30, Args({3}));
    EXPECT_FALSE(Ui::UIManager::IsOutcome(30)) << "navigated to, it is a place again";
}

// A window opened (not navigated to) comes from the window in front; its way back closes it alone
// while that window still shows, and brings that window back when it had put itself away.
TEST_F(WayBackTest, AWindowOpenedFromAnotherGoesBackToIt)
{
    manager->Navigate(2, Args({0}));
    manager->Open(12, Args({7}));
    EXPECT_EQ(Ui::UIManager::CameFromId(12), 2);
    Trace().clear();
    Game::UIManager::Dismiss(12);
    EXPECT_EQ(Trace(), "hide12") << "the main window, still shown, is not shown again";
    EXPECT_EQ(ShownNow(), "2");

    // The list closes itself as it opens the card: the card's close brings the list back.
    manager->Open(12, Args({7}));
    manager->Close(12, true);
    manager->Open(30, Args({3}));
    EXPECT_EQ(Ui::UIManager::CameFromId(30), 12);
    Trace().clear();
    Game::UIManager::Dismiss(30);
    EXPECT_EQ(Trace(), "hide30 params12(7)");
    EXPECT_EQ(ShownNow(), "2 12");

    // A navigation from a window opened over the current one: both come back, that window in front,
    // whether the window goes by its own way back or by the history's (a Back that goes back).
    manager->Navigate(20, Args({2}));
    EXPECT_EQ(ShownNow(), "20");
    Game::UIManager::Dismiss(20);
    EXPECT_EQ(ShownNow(), "2 12");
    EXPECT_EQ(History(), (std::vector<int32_t>{2}));
    manager->LateUpdate();
    manager->Navigate(20, Args({2}));
    EXPECT_EQ(ShownNow(), "20");
    Trace().clear();
    manager->GoBack();
    EXPECT_EQ(ShownNow(), "2 12");
    EXPECT_EQ(History(), (std::vector<int32_t>{2}));
    EXPECT_TRUE(Ui::DrawOrder::TakesTaps(Window(12)->CachedGameObject())) << "the window it came from in front";
}

// A window the game closes takes with it what it opened over itself (the login window its server
// list, as the login's reply closes it for the role creation): their way back does not bring the
// closing window again, left shown behind what opens in its place.
TEST_F(WayBackTest, WhatAClosingWindowDismissesDoesNotBringItBack)
{
    manager->Open(12, Args({}));
    manager->Open(50, Args({0}));
    EXPECT_EQ(Ui::UIManager::CameFromId(50), 12);
    Window(12)->whenShown = [](bool show) {
        if (!show)
            Game::UIManager::Dismiss(50);
    };
    Game::UIManager::Close(12);
    manager->Open(20, Args({}));
    EXPECT_EQ(ShownNow(), "20");
    EXPECT_FALSE(manager->IsWindowShown(12));
    Window(12)->whenShown = nullptr;
}

// What a reply opens while the waiting window stands over the window that asked (the area map's unit
// row: the lord walks there, and the group window opens on the reply his arrival brought) comes from
// that window, as it does when the reply came before the waiting window showed.
TEST_F(WayBackTest, AWindowOpenedUnderTheWaitingWindowComesFromTheWindowThatAsked)
{
    Ref<TraceWindow> waiting = MakeWindow("Wn003");
    waiting->Setup();
    waiting->SetLayerIndex(9);
    waiting->CachedTransform()->SetParent(roots[9]->get_transform(), false);
    manager->RegisterWindow(waiting);
    windows.push_back(waiting);
    manager->Navigate(2, Args({0}));
    manager->Open(12, Args({7}));
    manager->Open(3, Args({}));
    manager->Navigate(20, Args({2}));
    manager->Close(3, true);
    EXPECT_EQ(Ui::UIManager::CameFromId(20), 12);
    EXPECT_EQ(ShownNow(), "20");
    manager->GoBack();
    EXPECT_EQ(ShownNow(), "2 12");
}

// The main window brought back into the place of the window it was left for stands there with the
// HUD it opens as it shows: a window the same way back brings over it stands in front of both.
TEST_F(WayBackTest, TheHudComesBackWithTheMainWindowUnderTheWindowBroughtOverIt)
{
    for (int32_t id : {8, 49, 51, 103})
    {
        Ref<TraceWindow> w = MakeWindow(System::String::Format(u"Wn{0:D3}", id)->ToUtf8().c_str());
        w->Setup();
        w->SetLayerIndex(2);
        w->CachedTransform()->SetParent(roots[2]->get_transform(), false);
        manager->RegisterWindow(w);
        windows.push_back(w);
    }
    Window(2)->whenShown = [this](bool show) {
        if (show)
            manager->OpenHudWindows(true);
        else
            manager->CloseHudWindows(true);
    };
    manager->Navigate(2, Args({0}));
    manager->Open(12, Args({7}));
    EXPECT_EQ(ShownNow(), "2 8 49 51 103 12");
    manager->Navigate(20, Args({2}));
    EXPECT_EQ(ShownNow(), "20");
    manager->GoBack();
    EXPECT_EQ(ShownNow(), "2 8 49 51 103 12");
    Window(2)->whenShown = nullptr;
}

// A window that a way back or the history brings again is told so as it shows, so that it keeps the
// tab it was left on; a window opened anew is not, and a busy window's show that waits keeps it.
TEST_F(WayBackTest, AWindowBroughtBackIsToldSoAsItShows)
{
    for (const Ref<TraceWindow>& w : windows)
        w->traceBack = true;
    manager->Navigate(2, Args({0}));
    manager->Open(12, Args({7}));
    manager->Close(12, true);
    manager->Open(30, Args({3}));
    Trace().clear();
    Game::UIManager::Dismiss(30);
    EXPECT_EQ(Trace(), "hide30 params12(7)*") << "the list, left as the card opened, is brought back";
    manager->LateUpdate();
    Trace().clear();
    manager->Close(12, true);
    manager->LateUpdate();
    manager->Open(12, Args({7}));
    EXPECT_EQ(Trace(), "hide12 params12(7)") << "opened again by the game: a new opening";

    // The history's way back brings back the window beneath, and the list the detail was opened
    // from over it.
    manager->Navigate(20, Args({2}));
    Trace().clear();
    manager->GoBack();
    EXPECT_EQ(Trace(), "hide20 params2(0)* params12(7)*");

    // Busy as it is brought back: its show waits, and is still a return when it comes.
    manager->Open(12, Args({7}));
    manager->Close(12, true);
    manager->Open(30, Args({3}));
    Window(12)->MakeBusy(true);
    Trace().clear();
    Game::UIManager::Dismiss(30);
    Window(12)->MakeBusy(false);
    for (int i = 0; i < 40 && Trace().find("params12") == std::string::npos; ++i)
        BehaviourTest::Frame(0.1);
    EXPECT_EQ(Trace(), "hide30 params12(7)*");
}

// A tabbed window brought back shows the tab it was left on, whichever way brings it (a window
// opened from it going its own way back, the history's way back, with or without the parameters it
// opened with); opened anew it starts on its opening tab.
TEST_F(WayBackTest, ATabbedWindowBroughtBackShowsTheTabItWasLeftOn)
{
    Window(12)->tabbed = true;
    Window(2)->tabbed = true;
    struct Case
    {
        const char* what;
        WindowArgs args;
    };
    const Case cases[] = {{"opened with parameters naming its tab", Args({1})}, {"opened plain", WindowArgs{}}};
    for (const Case& c : cases)
    {
        manager->Navigate(2, Args({0}));
        manager->Open(12, c.args);
        Window(12)->tab = 2; // the person taps its third tab
        manager->Close(12, true);
        manager->Open(30, Args({3}));
        Trace().clear();
        Game::UIManager::Dismiss(30);
        EXPECT_EQ(Window(12)->tab, 2) << c.what << ": brought back by the card's way back; " << Trace();
        manager->LateUpdate();
        manager->Close(12, true);
        manager->LateUpdate();
        manager->Open(12, c.args);
        EXPECT_EQ(Window(12)->tab, c.args.Get() ? 1 : 0) << c.what << ": opened anew";
        manager->Close(12, true);
        manager->LateUpdate();
    }

    // The history's way back brings the main window back on its tab.
    manager->Navigate(2, Args({0}));
    Window(2)->tab = 3;
    manager->Navigate(20, Args({2}));
    manager->GoBack();
    EXPECT_EQ(Window(2)->tab, 3);
}

// A window the way back brings again stands where the window it replaces stood: the card opened from
// the list (on a layer of its own) stays in front of the main window the list goes back to, which is
// not lifted over it.
TEST_F(WayBackTest, AWindowBroughtBackStandsWhereTheOneItReplacesStood)
{
    manager->Navigate(2, Args({0}));
    manager->Navigate(12, Args({1}));
    manager->Open(50, Args({4}));
    manager->LateUpdate();
    manager->GoBack();
    EXPECT_TRUE(Window(50)->IsShown()) << "the card stays";
    EXPECT_EQ(ShownNow(), "2 50");
    EXPECT_EQ(manager->DrawnLayerOf(Ref<UIWindow>(Window(2).Get())), 2);
    EXPECT_TRUE(Ui::DrawOrder::TakesTaps(Window(50)->CachedGameObject()));
    EXPECT_FALSE(Ui::DrawOrder::TakesTaps(Window(2)->CachedGameObject()));
}

// A window opened over one of a higher layer is drawn on that layer in front of it, and the window
// behind takes no taps; once it closes the window behind takes them again.
TEST_F(WayBackTest, AWindowOpenedOverAHigherLayerIsDrawnThereAndShutsTheTapsBehind)
{
    manager->Navigate(2, Args({0}));
    manager->Open(50, Args({4}));
    manager->Open(30, Args({3}));
    EXPECT_EQ(Window(30)->CachedTransform()->get_parent().Get(), roots[4]->get_transform().Get());
    EXPECT_EQ(Window(30)->GetLayerIndex(), 2) << "its own layer stays its own";
    EXPECT_EQ(manager->DrawnLayerOf(Ref<UIWindow>(Window(30).Get())), 4);
    EXPECT_FALSE(Ui::DrawOrder::TakesTaps(Window(50)->CachedGameObject()));
    EXPECT_FALSE(Ui::DrawOrder::TakesTaps(Window(2)->CachedGameObject()));
    EXPECT_TRUE(Ui::DrawOrder::TakesTaps(Window(30)->CachedGameObject()));
    Game::UIManager::Dismiss(30);
    EXPECT_TRUE(Ui::DrawOrder::TakesTaps(Window(50)->CachedGameObject()));
    EXPECT_FALSE(Ui::DrawOrder::TakesTaps(Window(2)->CachedGameObject()));
    Game::UIManager::Dismiss(50);
    EXPECT_TRUE(Ui::DrawOrder::TakesTaps(Window(2)->CachedGameObject()));
    // Opened again with nothing over the main window, it stands on its own layer.
    manager->Open(30, Args({3}));
    EXPECT_EQ(manager->DrawnLayerOf(Ref<UIWindow>(Window(30).Get())), 2);
}

// A window opened again while the history holds it comes to the front, and each Back goes one step
// to where the person came from, whatever the path (12 talents, 20 privileges, 30 steps). A path
// that comes back to the main window goes back to it: the history starts there.
TEST_F(WayBackTest, AWindowOpenedAgainComesToTheFrontAndBackGoesOneStep)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> path;
        // What shows after each Back, in turn.
        std::vector<std::string> backs;
    };
    const Case cases[] = {
        {"steps, privileges, steps", {30, 20, 30}, {"20", "2"}},
        {"talents, privileges, steps, privileges", {12, 20, 30, 20}, {"30", "12", "2"}},
        {"steps, privileges, steps, privileges", {30, 20, 30, 20}, {"30", "2"}},
        {"the window in front opened again", {30, 30}, {"2"}},
        {"one window, another, the first again, a third", {12, 20, 12, 30}, {"12", "20", "2"}},
        {"back to the main window and on", {12, 20, 2, 30}, {"2"}},
    };
    for (const Case& c : cases)
    {
        manager->BackTo(0);
        manager->LateUpdate();
        manager->Navigate(2, Args({0}));
        manager->LateUpdate();
        for (int32_t id : c.path)
        {
            manager->Navigate(id, Args({id / 10}));
            manager->LateUpdate();
        }
        ASSERT_EQ(ShownNow(), std::to_string(c.path.back())) << c.what;
        for (size_t i = 0; i < c.backs.size(); ++i)
        {
            // Alternately the history's Back and the window's own way back: both go one step.
            if (i % 2 == 0)
                manager->GoBack();
            else
                Game::UIManager::Dismiss(Ui::UIManager::HistorySnapshot().front().windowId);
            manager->LateUpdate();
            EXPECT_EQ(ShownNow(), c.backs[i]) << c.what << ", back " << i + 1;
        }
        EXPECT_EQ(History(), (std::vector<int32_t>{2})) << c.what;
    }
}

// A notice stands clear of the controls in front: it moves the least (up or down) that leaves it over
// none of them and on the screen, stays where it is when it covers none, and when nothing would clear
// them.
TEST(DrawOrderRule, ANoticeRisesClearOfTheControlsItWouldCover)
{
    using Box = Ui::DrawOrder::ScreenBox;
    struct Case
    {
        const char* what;
        Box notice;
        std::vector<Box> controls;
        double rise;
    };
    const Case cases[] = {
        {"over no control", {300, 600, 700, 640}, {{100, 100, 200, 140}}, 0},
        {"beside a control, not over it", {300, 600, 700, 640}, {{720, 600, 800, 640}}, 0},
        {"over a Confirm", {300, 600, 700, 640}, {{450, 620, 550, 660}}, 25},
        {"between two buttons, the nearer clear way (down)", {300, 600, 700, 640}, {{450, 620, 550, 660}, {320, 560, 420, 600}}, -65},
        {"up when the screen ends below", {300, 940, 700, 980}, {{450, 960, 550, 1000}, {300, 900, 700, 940}}, 85},
        {"down below a row when up is farther", {300, 600, 700, 640}, {{450, 560, 550, 700}, {300, 400, 700, 560}}, -105},
        {"nothing clears: a control from the top to the bottom", {300, 600, 700, 640}, {{300, 0, 700, 2000}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ui::DrawOrder::RiseClearOf(c.notice, c.controls, 1000), c.rise) << c.what;
}

// A map's panel stands clear of the map's labels: it moves the least (along one side or both) that
// leaves every label in sight and itself inside the map's view, and stays where it is when it hides
// none, or when nothing would clear them (the world map's "Generals of the land" over Hulao Pass).
TEST(DrawOrderRule, AMapPanelMovesClearOfTheLabelsItWouldHide)
{
    using Box = Ui::DrawOrder::ScreenBox;
    struct Case
    {
        const char* what;
        Box view;
        std::vector<Box> labels;
        double x, y;
    };
    const Box panel{100, 100, 300, 200};
    const Case cases[] = {
        {"hiding no label", {0, 0, 1000, 1000}, {{400, 400, 450, 420}}, 0, 0},
        {"a label under its right edge: the least way, to the left", {0, 0, 1000, 1000}, {{280, 150, 340, 170}}, -25, 0},
        {"the view ends on the left: up instead", {90, 0, 1000, 1000}, {{280, 150, 340, 170}}, 0, -55},
        {"nothing clears inside the view", {100, 100, 300, 200}, {{280, 150, 340, 170}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Ui::DrawOrder::ScreenMove move = Ui::DrawOrder::MoveClearOf(panel, c.labels, c.view);
        EXPECT_EQ(move.x, c.x) << c.what;
        EXPECT_EQ(move.y, c.y) << c.what;
    }
    // The world map as it was seen: the panel of Luoyang's generals over the name of Hulao Pass, the
    // pass's picture above, Chang'an's below; moved, it hides none of them and stays in the map.
    const Box view{32, 155, 992, 668}, generals{651, 272, 971, 485};
    const std::vector<Box> places = {{612, 214, 668, 270}, {594, 272, 685, 290}, {805, 503, 860, 558},
                                     {794, 561, 870, 579}, {164, 503, 220, 558}, {158, 561, 226, 579}};
    const Ui::DrawOrder::ScreenMove move = Ui::DrawOrder::MoveClearOf(generals, places, view);
    const Box moved{generals.left + move.x, generals.top + move.y, generals.right + move.x, generals.bottom + move.y};
    EXPECT_TRUE(move.x != 0 || move.y != 0);
    for (const Box& place : places)
        EXPECT_FALSE(Ui::DrawOrder::Overlap(moved, place)) << place.left << "," << place.top;
    EXPECT_TRUE(moved.left >= view.left && moved.right <= view.right && moved.top >= view.top && moved.bottom <= view.bottom);
}

// A figure's floating text rises only until the first control above it that shares some of its width
// (a battle's "Critical" under the chat's button), and as far as it likes with none there.
TEST(DrawOrderRule, AFloatingTextRisesNoFartherThanTheFirstControlAboveIt)
{
    using Box = Ui::DrawOrder::ScreenBox;
    struct Case
    {
        const char* what;
        std::vector<Box> controls;
        double room;
    };
    const Box text{600, 200, 760, 260};
    const Case cases[] = {
        {"nothing above", {}, 150},
        {"the chat's button above it", {{620, 0, 780, 45}}, 151},
        {"the nearer of two above it", {{620, 0, 780, 45}, {700, 80, 1000, 110}}, 86},
        {"beside it, not above", {{800, 0, 900, 45}}, 150},
        {"below it", {{600, 300, 760, 340}}, 150},
        {"already touching it", {{600, 150, 760, 198}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ui::DrawOrder::RiseRoom(text, c.controls, 150), std::min(150.0, c.room)) << c.what;
}
