// Window 13's scene on a widget tree: a press picks the occupied place the first place collider of
// the hits names, a drag shows the marker over the place under the pointer, and the release moves or
// exchanges the roles of the working copy, on scripted pointer frames and hit orders.

#include "Game/Formation/Views/Win13Window.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Formation/FormationTestSupport.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace FormationTest;
using System::Ref;
using ZorvoEngine::GameObject;

constexpr int32_t kUntagged = 100; // a place collider without its tag

class Win13WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        PlayerData::Release();
        Win13Ctrl::Release();
        Win56Ctrl::Release();
        Win13Ctrl::Services() = FormationServices{};
        Win13Ctrl::Services().MoveModel = [this](int32_t a, int32_t b) { pool.push_back("Move(" + Pair(a, b) + ")"); };
        Win13Ctrl::Services().SwapModels = [this](int32_t a, int32_t b) { pool.push_back("Swap(" + Pair(a, b) + ")"); };
        SetRoleRows({{1, 100}, {20, 200}, {21, 210}});
        // The portraits look their pictures up in the display table.
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        PlayerData::Instance()->SetRoleCapacity(10);
        SetRole(0, 1);
        SetRole(1, 20);
        SetRole(2, 21);
        // Role 1 on place 0, role 2 on place 4; the other places are empty.
        SetFormation(0, {{1, 0}, {2, 4}});
        Win13Ctrl::Instance()->LoadFormations();

        canvas = UITest::MakeCanvas("FormationCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn013Formation", canvas, ZorvoEngine::Rect::Make(0, 0, 600, 400));
        window = root->AddComponent<Win13Window>();
        for (int32_t p = 0; p < 9; ++p)
        {
            Ref<GameObject> place = System::New<GameObject>(System::String::New(Win13Window::kPlaceColliderName));
            place->AddComponent<PlaceIndexTag>()->place = p;
            places.push_back(place);
        }
        untagged = System::New<GameObject>(System::String::New(Win13Window::kPlaceColliderName));
        decoy = System::New<GameObject>(System::String::New("Ground"));
        window->placeMarker = UITest::MakeUIObject("PlaceMarker", root, ZorvoEngine::Rect::Make(0, 0, 60, 40));
        window->bubble = UITest::MakeUIObject("Bubble", root, ZorvoEngine::Rect::Make(0, 0, 120, 40));
        window->Setup();
        root->SetActive(true);
        window->page = 0;
        window->formationIndex = 0;
        Win13Window::SetInputForTests([this] { return pointer; },
                                      [this](const ZorvoEngine::Vector3&, std::vector<Ref<GameObject>>& out) {
                                          for (int32_t h : hits)
                                              out.push_back(h == kUntagged ? untagged : h < 0 ? decoy : places[static_cast<size_t>(h)]);
                                      });
    }
    void TearDown() override
    {
        Win13Window::SetInputForTests(nullptr, nullptr);
        for (const Ref<GameObject>& go : places)
            UITest::DestroyNow(go);
        UITest::DestroyNow(untagged);
        UITest::DestroyNow(decoy);
        UITest::DestroyNow(canvas);
        Win13Ctrl::Services() = FormationServices{};
        Win13Ctrl::Release();
        Win56Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetTablesForTests();
    }
    static std::string Pair(int32_t a, int32_t b) { return std::to_string(a) + ", " + std::to_string(b); }
    // One frame with the pointer pressed, held or released and the hits in their order (-1: an
    // object that is not a place, kUntagged: a place collider without its tag).
    void Frame(bool pressed, bool held, bool released, std::vector<int32_t> order)
    {
        pointer.pressed = pressed;
        pointer.held = held;
        pointer.released = released;
        hits = std::move(order);
        window->Update();
    }
    // The working copy's places of roles 1 and 2.
    std::pair<int32_t, int32_t> Places() const
    {
        int32_t a = -1, b = -1;
        for (const FormationSlot& s : *Win13Ctrl::Instance()->GetWorkingFormation(0).Slots)
        {
            if (s.RoleIndex == 1)
                a = s.Position;
            if (s.RoleIndex == 2)
                b = s.Position;
        }
        return {a, b};
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win13Window> window;
    std::vector<Ref<GameObject>> places;
    Ref<GameObject> untagged;
    Ref<GameObject> decoy;
    Win13Window::Pointer pointer;
    std::vector<int32_t> hits;
    std::vector<std::string> pool;
};

// Brought back (a general's window opened from it went its way back) with the parameters it opened
// with, the window keeps the tab it was left on; opened anew, the tab its parameters name.
TEST_F(Win13WindowTest, BroughtBackItKeepsTheTabItWasLeftOn)
{
    const WindowArgs args = System::Array<int32_t>::From({1, 2});
    for (const bool broughtBack : {true, false})
    {
        window->readParameters = 1;
        window->ShowWithParams(args);
        ASSERT_EQ(window->tabIndex, 0);
        window->tabIndex = 2; // the person chose the third tab
        window->Show(false);
        if (broughtBack)
            window->MarkBroughtBack();
        window->ShowWithParams(args);
        EXPECT_EQ(window->tabIndex, broughtBack ? 2 : 0) << broughtBack;
        EXPECT_EQ(window->GetPage(), 2) << broughtBack;
    }
}

// Opened with its tab alone (the main window's Formation) after another player's formation was
// viewed (page 2), the window shows the own formation's page; brought back, the page it was left on.
TEST_F(Win13WindowTest, OpenedWithItsTabAloneItShowsTheOwnFormationNotTheOneLastViewed)
{
    const WindowArgs view = System::Array<int32_t>::From({1, 2});
    const WindowArgs own = System::Array<int32_t>::From({1});
    for (const bool broughtBack : {false, true})
    {
        window->readParameters = 1;
        window->ShowWithParams(view);
        ASSERT_EQ(window->GetPage(), 2);
        window->Show(false);
        if (broughtBack)
            window->MarkBroughtBack();
        window->ShowWithParams(own);
        EXPECT_EQ(window->GetPage(), broughtBack ? 2 : 0) << broughtBack;
        EXPECT_EQ(window->tabIndex, 0) << broughtBack;
        window->Show(false);
    }
}

TEST_F(Win13WindowTest, APressPicksTheFirstPlaceOfTheHitsAndADropOnAnotherPlaceMovesOrExchangesTheRoles)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> press;
        std::vector<int32_t> drop;
        std::pair<int32_t, int32_t> places;
        bool dirty;
        bool stillDragging = false;
    };
    const Case cases[] = {
        {"onto an empty place behind a non-place hit", {-1, 0}, {-1, 7, 4}, {7, 4}, true},
        {"onto the other role's place", {0, 4}, {4, 7}, {4, 0}, true},
        {"back onto its own place", {0}, {0}, {0, 4}, false},
        // The frame step ends there: the drag goes on until the next release.
        {"onto a place collider without its tag", {0}, {kUntagged, 7}, {0, 4}, false, true},
        {"onto no place at all", {0}, {-1}, {0, 4}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Win13Ctrl::Instance()->LoadFormations();
        Frame(true, true, false, c.press);
        EXPECT_EQ(window->dragging, 1);
        EXPECT_EQ(window->selectedPlace, 0);
        Frame(false, true, false, c.drop);
        Frame(false, false, true, c.drop);
        EXPECT_EQ(window->dragging, c.stillDragging ? 1 : 0);
        EXPECT_EQ(Places(), c.places);
        EXPECT_EQ(Win13Ctrl::Instance()->IsDirty(0), c.dirty);
        Frame(false, false, true, {});
        EXPECT_EQ(window->dragging, 0);
    }
}

TEST_F(Win13WindowTest, ADragShowsTheMarkerOverThePlaceUnderThePointerAndTheExchangeMovesTheModelsWithTheRoles)
{
    Frame(true, true, false, {0});
    Frame(false, true, false, {-1, 4});
    EXPECT_TRUE(window->IsPlaceMarkerActive());
    Frame(false, false, true, {4});
    EXPECT_FALSE(window->IsPlaceMarkerActive());
    EXPECT_EQ(pool, std::vector<std::string>{"Swap(0, 4)"});
    EXPECT_EQ(window->selectedPlace, 4);
}

// The marker stands on the place under the finger and only there: it goes when the finger leaves
// every place, and a release there puts the general back on his place. A general moved shows no card
// (it would stand over the general behind his new place); a tap on him shows it.
TEST_F(Win13WindowTest, TheMarkerFollowsTheFingerAndAMovedGeneralLeavesNoCard)
{
    Win13Ctrl::Instance()->SetSelectedFormation(0);
    Frame(true, true, false, {0});
    Frame(false, true, false, {7});
    EXPECT_TRUE(window->IsPlaceMarkerActive());
    Frame(false, true, false, {-1});
    EXPECT_FALSE(window->IsPlaceMarkerActive()) << "the finger left the place";
    Frame(false, false, true, {-1});
    EXPECT_EQ(Places(), (std::pair<int32_t, int32_t>{0, 4})) << "back on his place, as no marker showed";
    Frame(true, true, false, {0});
    Frame(false, true, false, {7});
    Frame(false, false, true, {7});
    EXPECT_EQ(Places(), (std::pair<int32_t, int32_t>{7, 4}));
    EXPECT_FALSE(window->bubble->get_activeSelf()) << "no card left after a move";
    Frame(true, true, false, {7});
    Frame(false, false, true, {7});
    EXPECT_TRUE(window->bubble->get_activeSelf()) << "a tap shows his card";
}

// The dragged model keeps its place under the finger wherever the layout stands the scene of the
// places: moved off the window's centre, the scene's model takes the finger's point less that move.
TEST_F(Win13WindowTest, TheDraggedModelStaysUnderTheFingerWhereverTheLayoutStandsTheScene)
{
    Ref<GameObject> layout = UITest::MakeUIObject("Layout", window->get_gameObject(), ZorvoEngine::Rect::Make(0, 0, 560, 440));
    Ref<GameObject> root = System::New<GameObject>(System::String::New("ModelRoot"));
    root->get_transform()->SetParent(layout->get_transform(), false);
    root->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, -60, 0});
    window->modelRoot = root;
    Win13Window::Pointer at;
    at.position = ZorvoEngine::Vector3{ZorvoEngine::Screen::get_width() * 0.5f + 30, ZorvoEngine::Screen::get_height() * 0.5f + 10, 0};
    const ZorvoEngine::Vector3 centred = window->DragPosition(at, false);
    UITest::RectOf(layout)->set_anchoredPosition(ZorvoEngine::Vector2{-60, -20});
    const ZorvoEngine::Vector3 moved = window->DragPosition(at, false);
    EXPECT_NEAR(moved.x, centred.x + 60, 1e-3f);
    EXPECT_NEAR(moved.y, centred.y + 20, 1e-3f);
    EXPECT_NEAR(moved.z, centred.z, 1e-3f);
    window->modelRoot = nullptr;
}

TEST_F(Win13WindowTest, AModelStandsOnItsPlaceWhateverScaleTheFiguresNodeGivesIt)
{
    // The model root is moved and scaled as the layout may have it; the figures node (when there is
    // one) scales the models, and each model still stands on its place in the model root's space.
    struct Case
    {
        bool figuresNode;
        float figuresScale;
        float worldScale;
    };
    for (const Case& c : {Case{false, 1, 70}, Case{true, 0.5f, 35}, Case{true, 0.71f, 49.7f}})
    {
        SCOPED_TRACE(c.figuresNode ? c.figuresScale : 0.0f);
        Ref<GameObject> root = System::New<GameObject>(System::String::New("ModelRoot"));
        root->get_transform()->set_localPosition(ZorvoEngine::Vector3{133, -60, 0});
        window->modelRoot = root;
        Ref<ZorvoEngine::Transform> parent = root->get_transform();
        if (c.figuresNode)
        {
            Ref<GameObject> figures = System::New<GameObject>(System::String::New("Figures"));
            figures->get_transform()->SetParent(parent, false);
            figures->get_transform()->set_localScale(ZorvoEngine::Vector3{c.figuresScale, c.figuresScale, c.figuresScale});
            parent = figures->get_transform();
        }
        EXPECT_EQ(window->FigureParent().Get(), parent.Get());
        Ref<GameObject> model = System::New<GameObject>(System::String::New("Model"));
        model->get_transform()->SetParent(parent, false);
        window->OnModelLoaded(4, model);
        const ZorvoEngine::Vector3 place = root->get_transform()->TransformPoint(Win13Ctrl::Instance()->GetPlacePosition(4));
        const ZorvoEngine::Vector3 at = model->get_transform()->get_position();
        EXPECT_NEAR(at.x, place.x, 1e-3f);
        EXPECT_NEAR(at.y, place.y, 1e-3f);
        EXPECT_NEAR(at.z, place.z, 1e-3f);
        EXPECT_NEAR(model->get_transform()->get_lossyScale().y, c.worldScale, 1e-3f);
        UITest::DestroyNow(root);
        window->modelRoot = nullptr;
    }
}

TEST_F(Win13WindowTest, PressesOnAnEmptyPlaceOrWhileWindow29OrAGuideStepShowsPickNothing)
{
    Frame(true, true, false, {-1, 5});
    EXPECT_EQ(window->dragging, 0);
    ui.shown.insert(29);
    Frame(true, true, false, {0});
    EXPECT_EQ(window->dragging, 0);
    ui.shown.erase(29);
    Win56Ctrl::Instance()->stepActive = true;
    Frame(true, true, false, {0});
    EXPECT_EQ(window->dragging, 0);
    Win56Ctrl::Instance()->stepActive = false;
    Frame(true, true, false, {0});
    EXPECT_EQ(window->dragging, 1);
}

TEST_F(Win13WindowTest, TabButtonThreeShowsOnlyOnPageZero)
{
    window->tabButtons = Win13Images::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*window->tabButtons)[i] = UITest::MakeUIObject(("Tab" + std::to_string(i)).c_str(), window->get_gameObject(),
                                                        ZorvoEngine::Rect::Make(0, 0, 40, 20))
                                       ->AddComponent<ZorvoEngine::UI::Image>();
    for (int32_t page : {0, 1, 2, 0})
    {
        window->page = page;
        window->Refresh();
        EXPECT_EQ((*window->tabButtons)[3]->get_gameObject()->get_activeSelf(), page == 0) << page;
        EXPECT_TRUE((*window->tabButtons)[2]->get_gameObject()->get_activeSelf()) << page;
    }
}

TEST_F(Win13WindowTest, EachPageShowsItsLayoutObjectsAndPlacesTheLayoutAndTheRightColumn)
{
    const Ref<GameObject> root = window->get_gameObject();
    auto object = [&root](const char* name) { return UITest::MakeUIObject(name, root, ZorvoEngine::Rect::Make(0, 0, 20, 20)); };
    window->pageZeroObject = object("PageZero");
    window->pageZeroObjectB = object("PageZeroB");
    window->layoutObjectA = object("LayoutA");
    window->layoutObjectB = object("LayoutB");
    window->layoutObjectC = object("LayoutC")->AddComponent<ZorvoEngine::UI::Image>();
    window->pageThreeObject = object("PageThree");
    const Ref<GameObject> layout = object("LayoutRect");
    window->layoutRect = System::As<ZorvoEngine::RectTransform>(layout->get_transform());
    window->layoutRect->set_anchoredPosition(ZorvoEngine::Vector2{0, 33});
    window->rightColumn = object("RightColumn")->AddComponent<ZorvoEngine::UI::Image>();
    window->rightColumn->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, 7, 0});
    ConfigTables::BuildPlacementTable(System::Array<PlacementRow>::New(0)); // the post page reads it
    struct Case
    {
        int32_t page;
        float layoutX, columnX;
    } cases[] = {{0, 220, 180}, {1, 260, 180}, {2, 220, 180}, {3, 220, 312}, {0, 220, 180}};
    for (const Case& c : cases)
    {
        window->page = c.page;
        window->Refresh();
        const bool layoutA = c.page <= 2;
        EXPECT_EQ(window->layoutObjectA->get_activeSelf(), layoutA) << c.page;
        EXPECT_EQ(window->layoutObjectB->get_activeSelf(), layoutA) << c.page;
        EXPECT_EQ(window->layoutObjectC->get_gameObject()->get_activeSelf(), layoutA) << c.page;
        EXPECT_EQ(window->pageZeroObject->get_activeSelf(), c.page == 0) << c.page;
        EXPECT_EQ(window->pageZeroObjectB->get_activeSelf(), c.page == 0) << c.page;
        EXPECT_EQ(window->pageThreeObject->get_activeSelf(), c.page == 3) << c.page;
        EXPECT_EQ(window->layoutRect->get_anchoredPosition().x, c.layoutX) << c.page;
        EXPECT_EQ(window->layoutRect->get_anchoredPosition().y, 33) << c.page;
        EXPECT_EQ(window->rightColumn->get_transform()->get_localPosition().x, c.columnX) << c.page;
        EXPECT_EQ(window->rightColumn->get_transform()->get_localPosition().y, 7) << c.page;
    }
}

// Leaving the viewed formation for the own one puts the viewed generals' models away first: a
// place the own formation leaves empty shows no general of the other player.
TEST_F(Win13WindowTest, TheViewedFormationsModelsGoWhenTheOwnFormationComesBack)
{
    const Ref<GameObject> holder = System::New<GameObject>(System::String::New("ViewedModel"));
    GameObjectPool::Entry* entry = GameObjectPool::GetEntry(5);
    ASSERT_NE(entry, nullptr);
    entry->inUse = true;
    entry->holder = holder;
    holder->SetActive(true);
    window->page = 2;
    window->Refresh();
    ASSERT_TRUE(holder->get_activeSelf()) << "the viewed page keeps its own models";
    window->SelectPage(0);
    EXPECT_EQ(window->page, 0);
    EXPECT_FALSE(holder->get_activeSelf());
    EXPECT_TRUE(entry->hidden);
    GameObjectPool::GetEntry(5)->holder = nullptr;
    UITest::DestroyNow(holder);
}

// The drag hints stand only on the pages where a drag moves a general: the own formation, and the
// group formation for its first member; the viewed formation says nothing of dragging.
TEST_F(Win13WindowTest, TheDragHintsShowOnlyWhereADragActs)
{
    const Ref<GameObject> root = window->get_gameObject();
    auto text = [&root](const char* name) {
        return UITest::MakeUIObject(name, root, ZorvoEngine::Rect::Make(0, 0, 200, 20))->AddComponent<ZorvoEngine::UI::Text>();
    };
    window->hintTextA = text("HintA");
    window->hintTextB = text("HintB");
    struct Case
    {
        int32_t page;
        bool firstMember, hintA, hintB;
    } cases[] = {{0, false, true, true}, {2, false, false, true}, {1, false, true, false}, {1, true, true, true}, {2, true, false, true}, {0, false, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("page " + std::to_string(c.page) + (c.firstMember ? ", first member" : ""));
        window->GroupPanel().isFirstMember = c.firstMember;
        window->page = c.page;
        window->Refresh();
        EXPECT_EQ(window->hintTextA->get_gameObject()->get_activeSelf(), c.hintA);
        EXPECT_EQ(window->hintTextB->get_gameObject()->get_activeSelf(), c.hintB);
    }
}

TEST_F(Win13WindowTest, AnOpenEmptySlotOfTheOwnFormationPlaysTheHintEffectUnderItsPortrait)
{
    EffectTest::EffectSpawns spawns;
    window->portraits = Win13Images::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*window->portraits)[i] = UITest::MakeUIObject(("Portrait" + std::to_string(i)).c_str(), window->get_gameObject(),
                                                       ZorvoEngine::Rect::Make(0, 0, 64, 64))
                                      ->AddComponent<ZorvoEngine::UI::Image>();
    // Slots 0 and 1 hold roles; 2-5 are open (every slot opens at level 0 by default) and empty.
    window->page = 0;
    window->Refresh();
    ASSERT_EQ(spawns.Count(0, 55), 4u);
    for (size_t n = 0; n < 4; ++n)
    {
        EXPECT_EQ(spawns.records[n]->parent.Get(), (*window->portraits)[static_cast<int32_t>(n) + 2]->get_transform().Get()) << n;
        EXPECT_TRUE(spawns.records[n]->HasFlag(EffectData::kLoop)) << n;
    }
    // A second refresh replaces the hints rather than stacking them.
    window->Refresh();
    ASSERT_EQ(spawns.Count(0, 55), 8u);
    for (size_t n = 0; n < 8; ++n)
        EXPECT_EQ(spawns.records[n]->IsLive(), n >= 4) << n;
    // The other pages show no hint.
    for (int32_t page : {1, 2})
    {
        window->page = page;
        window->Refresh();
        for (const Ref<EffectData>& e : spawns.records)
            EXPECT_FALSE(e->IsLive()) << page;
    }
    EXPECT_EQ(spawns.Count(0, 55), 8u);
}

TEST_F(Win13WindowTest, APostWhoseRowPrefersItsRolePlaysTheMatchEffectUnderItsPortrait)
{
    EffectTest::EffectSpawns spawns;
    // Role index 1: role 20 of character 200, category 3; index 2: role 21 of character 210, category 4.
    SetRoleRows({{1, 100}, {20, 200, 3}, {21, 210, 4}});
    auto placement = [](uint8_t id, uint8_t kind, uint16_t matchId) {
        PlacementRow row = NewRecord<PlacementRow>();
        row.id = id;
        row.kind = kind;
        row.matchId = matchId;
        return row;
    };
    ConfigTables::BuildPlacementTable(System::Array<PlacementRow>::From(
        {placement(1, 2, 200), placement(2, 2, 999), placement(3, 1, 4), placement(4, 1, 3), placement(5, 2, 210)}));
    window->postPortraits = Win13Images::New(Win13PostPanel::kPosts);
    for (int32_t i = 0; i < Win13PostPanel::kPosts; ++i)
        (*window->postPortraits)[i] = UITest::MakeUIObject(("Post" + std::to_string(i)).c_str(), window->get_gameObject(),
                                                           ZorvoEngine::Rect::Make(0, 0, 64, 64))
                                          ->AddComponent<ZorvoEngine::UI::Image>();
    // By character, another character, by category, another category, an empty post, a closed one.
    Win13Ctrl::Instance()->posts = {PostRecord{1, 0, 1}, PostRecord{2, 0, 2}, PostRecord{3, 0, 2},
                                    PostRecord{4, 0, 2}, PostRecord{5, 0, 0}, PostRecord{0, 0, 0}};
    window->RefreshPostPage();
    ASSERT_EQ(spawns.Count(0, 55), 2u);
    const Ref<EffectData> first = spawns.records[0], third = spawns.records[1];
    EXPECT_EQ(first->parent.Get(), (*window->postPortraits)[0]->get_transform().Get());
    EXPECT_EQ(third->parent.Get(), (*window->postPortraits)[2]->get_transform().Get());
    EXPECT_TRUE(first->HasFlag(EffectData::kLoop));
    // Post 0 takes the other role: its effect stops; post 2's plays again, once.
    Win13Ctrl::Instance()->posts[0].roleIndex = 2;
    window->RefreshPostPage();
    EXPECT_FALSE(first->IsLive());
    EXPECT_FALSE(third->IsLive());
    EXPECT_EQ(spawns.Count(0, 55), 3u);
    EXPECT_TRUE(spawns.records[2]->IsLive());
    EXPECT_EQ(spawns.records[2]->parent.Get(), (*window->postPortraits)[2]->get_transform().Get());
}

// A control drawn as tappable acts: the portraits and the item button are tappable where their
// tap picks or opens something, on the own formation and the figure page, and drawn as not
// tappable on another player's formation, which is only looked at, and (the portraits) on the
// post page.
TEST_F(Win13WindowTest, PortraitsAndTheItemButtonTakeTapsOnlyOnThePagesWhereTheyAct)
{
    const Ref<GameObject> root = window->get_gameObject();
    auto button = [&root](const std::string& name) {
        return UITest::MakeUIObject(name.c_str(), root, ZorvoEngine::Rect::Make(0, 0, 64, 64))->AddComponent<ZorvoEngine::UI::Button>();
    };
    window->portraitButtons = Win13Buttons::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*window->portraitButtons)[i] = button("Slot" + std::to_string(i));
    window->itemButton = button("ItemButton");
    ConfigTables::BuildPlacementTable(System::Array<PlacementRow>::New(0)); // the post page reads it
    PlayerData::Instance()->SetMainRoleLevel(20); // past the item's level
    // The figure page's and the viewed formation's figures: a general on slot 0 only.
    std::array<FigureRecord, 6> figures{};
    figures[0] = FigureRecord{20, 0, 4};
    struct Case
    {
        int32_t page;
        bool portraits, item;
    } cases[] = {{0, true, true}, {2, false, false}, {3, false, true}, {1, true, true}, {2, false, false}, {0, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("page " + std::to_string(c.page));
        Win13Ctrl::Instance()->SetViewedFormation(figures, PlayerData::DefaultEquipRecord(), 20);
        window->page = c.page;
        window->Refresh();
        // On the figure page an empty figure is not tappable either.
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ((*window->portraitButtons)[i]->get_interactable(), c.portraits && (c.page != 1 || i == 0)) << i;
        EXPECT_EQ(window->itemButton->get_interactable(), c.item);
    }
    // On the viewed formation a portrait's tap picks nothing (what the drawing says).
    window->page = 2;
    window->Refresh();
    const int32_t place = window->selectedPlace;
    window->SelectSlot(0);
    EXPECT_EQ(window->selectedPlace, place);
}

// Details on a formation without a general says why nothing opens; on one with a general it opens
// the general's details.
TEST_F(Win13WindowTest, DetailsOnAFormationWithoutAGeneralSaysSo)
{
    window->page = 0;
    window->formationIndex = 1; // no general
    window->Refresh();
    ui.Clear();
    window->OnDetailButton();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "This formation has no general yet; it becomes the current one once it has.");
    EXPECT_TRUE(ui.events.empty());
    window->formationIndex = 0;
    window->Refresh();
    ui.Clear();
    window->OnDetailButton();
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().id, 15);
}

// The timed slots' state, its badge lit when slots are done, leads to the timed slots (window 28).
TEST_F(Win13WindowTest, TheTimedSlotsStateLeadsToTheTimedSlots)
{
    ui.Clear();
    window->SetTimedStateText(2);
    window->OnTimedSlotsButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 28), 1);
}

// A portrait of an occupied slot picks its general as a press on its place does, and says which by
// the general's bubble, even when its place was picked already; tapped again, his card goes away.
TEST_F(Win13WindowTest, AnOccupiedPortraitPicksItsPlaceAndShowsItsGeneralsBubble)
{
    window->bubble = UITest::MakeUIObject("Bubble", window->get_gameObject(), ZorvoEngine::Rect::Make(0, 0, 120, 40));
    // The first slot's general on place 3, where no empty slot stands.
    SetFormation(0, {{1, 3}, {2, 4}});
    Win13Ctrl::Instance()->LoadFormations();
    Win13Ctrl::Instance()->SetSelectedFormation(0);
    for (int32_t again = 0; again < 2; ++again)
    {
        SCOPED_TRACE(again ? "picked already" : "first pick");
        window->bubble->SetActive(false);
        window->SelectSlot(0);
        EXPECT_EQ(window->selectedPlace, 3);
        EXPECT_TRUE(window->bubble->get_activeSelf());
    }
    // Every further tap on the picked general's portrait changes what shows: the card goes, comes back.
    for (const bool shown : {false, true, false})
    {
        window->SelectSlot(0);
        EXPECT_EQ(window->selectedPlace, 3);
        EXPECT_EQ(window->bubble->get_activeSelf(), shown);
    }
    // Another general's portrait picks him, card and all.
    window->SelectSlot(1);
    EXPECT_EQ(window->selectedPlace, 4);
    EXPECT_TRUE(window->bubble->get_activeSelf());
}

TEST_F(Win13WindowTest, ReplaceAndDetailsActOnlyForAPlaceWhereAGeneralStands)
{
    // Role 0 (the player's own) on place 2, role 2 on place 4; place 7 is empty.
    SetFormation(0, {{0, 2}, {2, 4}});
    Win13Ctrl::Instance()->LoadFormations();
    struct Case
    {
        int32_t place;
        bool opens;
    };
    for (const Case& c : {Case{4, true}, Case{2, false}, Case{7, false}})
    {
        SCOPED_TRACE(c.place);
        const int opened = ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 16);
        window->selectedPlace = c.place;
        window->OnReplaceButton();
        EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 16), opened + (c.opens ? 1 : 0));
        // A place that cannot be replaced says why.
        EXPECT_EQ(ui.TakeMessageTexts().size(), c.opens ? 0u : 1u);
    }
    // The details of a place without a general: words, and no window.
    window->OnDetailButton();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 15), 0);
    EXPECT_EQ(ui.TakeMessageTexts().size(), 1u);
}
} // namespace
} // namespace Game
