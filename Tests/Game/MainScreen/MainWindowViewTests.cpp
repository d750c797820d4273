// The main window on its widgets: the player panel from the player state, the replies reaching it
// through the main-window hooks, the side menu's fold state and tweens, the sub-panel, the queue
// of deferred actions, the scene modes and the entry buttons.

#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win104Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/SceneHud/ScenePickCtrl.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;
using ZorvoEngine::UI::Text;

std::string TextOf(const Ref<Text>& text) { return text->get_text().Get() ? text->get_text()->ToUtf8() : std::string(); }

class MainWindowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::ResetSeams();
        PlayerData::Release();
        HomeSceneManager::Release();
        MainWindowView::ResetClassState();
        auto table = ConfigTables::TextTable::New();
        table->Add(20146, String::New("{0}/{1}"));
        table->Add(21371, String::New("Collecting"));
        table->Add(21073, String::New("Idle"));
        table->Add(20541, String::New("Not yet open"));
        table->Add(20699, String::New("Activity"));
        ConfigTables::SetTextTable(table);
        canvas = UITest::MakeCanvas("MainCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn002Main", canvas, Rect::Make(0, 0, 960, 540));
        w = root->AddComponent<MainWindowView>();
        auto text = [&](const char* name) {
            return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 100, 30))->AddComponent<Text>();
        };
        auto object = [&](const char* name) { return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 10, 10)); };
        w->nameText = text("Name");
        w->levelText = text("Level");
        w->powerText = text("Power");
        w->resourceText1 = text("R1");
        w->resourceText2 = text("R2");
        w->resourceText3 = text("R3");
        w->counterText = text("Counter");
        w->timerText = text("Timer");
        w->tierText = text("Tier");
        w->statusText = text("Status");
        w->statusObject = object("StatusObject");
        w->mapText = text("Map");
        w->expFill = object("ExpFill")->AddComponent<ZorvoEngine::UI::Image>();
        w->unlockRoot = object("Unlock");
        w->formationBadge = object("FormationBadge");
        w->newsBadge = object("News");
        w->menuPanel = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(object("Menu")->get_transform().Get()));
        w->foldArrow = object("Arrow")->get_transform();
        w->foldMarker = object("FoldMarker");
        w->subPanel = object("SubPanel");
        w->subPanelArrow = object("SubArrow")->get_transform();
        w->normalModeObject = object("Normal");
        w->specialModeObject1 = object("Special1");
        w->specialModeObject2 = object("Special2");
        w->specialModeLabel = text("SpecialLabel");
        w->activityCounterText = text("ActivityCounter");
        w->stripRoot = object("Strip");
        w->eventRoot = object("Event");
        // The entry buttons of groups 2 and 3, the event panel and the activity strip.
        w->entryButtons = System::Array<Ref<GameObject>>::New(12);
        for (int32_t i = 0; i < 12; ++i)
        {
            (*w->entryButtons)[i] = object(("Entry" + std::to_string(i + 1)).c_str());
            UITest::MakeUIObject("Label", (*w->entryButtons)[i], Rect::Make(0, 0, 10, 10))->AddComponent<Text>();
        }
        w->groupParents = System::Array<Ref<ZorvoEngine::Transform>>::New(4);
        w->groupBasePositions = System::Array<Vector3>::New(4);
        for (int32_t g = 0; g < 4; ++g)
            (*w->groupParents)[g] = object(("Group" + std::to_string(g)).c_str())->get_transform();
        (*w->groupBasePositions)[2] = Vector3{300, 100, 0};
        (*w->groupBasePositions)[3] = Vector3{10, 0, 0};
        w->group2Background = UITest::RectOf(object("Group2Back"));
        w->eventPanel = object("EventPanel");
        w->eventBackground = UITest::RectOf(object("EventBack"));
        w->detailsToggle = object("Details");
        w->eventTitle = text("EventTitle");
        w->eventValue1 = text("Value1");
        w->eventValue2 = text("Value2");
        w->eventValue3 = text("Value3");
        w->countdownText = text("Countdown");
        w->stripIcons = System::Array<Ref<ZorvoEngine::UI::Image>>::New(2);
        for (int32_t i = 0; i < 2; ++i)
            (*w->stripIcons)[i] = object("StripIcon")->AddComponent<ZorvoEngine::UI::Image>();
        auto hints = System::Array<Ref<GameObject>>::New(1);
        (*hints)[0] = object("Hint");
        w->hintObjects = hints;
        w->Setup();
        ReplySink::Clear();
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        MainWindowView::ResetClassState();
        PlayerData::Release();
        HomeSceneManager::Release();
        ReplySink::ResetSeams();
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<MainWindowView> w;
};

TEST_F(MainWindowViewTest, ShowingFillsThePlayerPanelAndRepliesRefreshItThroughTheHooks)
{
    PlayerData* player = PlayerData::Instance();
    player->SetPlayerName(String::New("ZhaoYun"));
    player->SetCurrency3(123456);
    player->SetCurrency1(900);
    player->SetCurrency2(25000);
    Mod4Sub110Ctrl::Instance()->value = 3;
    Mod4Sub110Ctrl::Instance()->limit = 5;
    w->Show(true);
    EXPECT_EQ(TextOf(w->nameText), "ZhaoYun");
    EXPECT_EQ(TextOf(w->levelText), "0");
    EXPECT_EQ(TextOf(w->powerText), "0");
    EXPECT_EQ(TextOf(w->resourceText1), "123k");
    EXPECT_EQ(TextOf(w->resourceText2), "900");
    EXPECT_EQ(TextOf(w->resourceText3), "25k");
    EXPECT_EQ(TextOf(w->counterText), "3/5");
    EXPECT_EQ(TextOf(w->tierText), "0");
    EXPECT_EQ(TextOf(w->statusText), "Idle");
    EXPECT_FALSE(w->statusObject->get_activeSelf());
    EXPECT_FALSE(w->unlockRoot->get_activeSelf());
    // Without a level row the experience bar shows full.
    EXPECT_FLOAT_EQ(w->expFill->get_fillAmount(), 1.0f);

    // A reply's refresh reaches the view, not the sink; the collecting status follows its controller.
    player->SetPlayerName(String::New("Liubei"));
    Mod4Sub40Ctrl::Instance()->running = true;
    MainWindow::Instance()->RefreshPlayerInfo(false);
    EXPECT_EQ(TextOf(w->nameText), "Liubei");
    EXPECT_EQ(TextOf(w->statusText), "Collecting");
    EXPECT_TRUE(w->statusObject->get_activeSelf());
    EXPECT_TRUE(MainWindow::Instance()->IsActive());
    EXPECT_TRUE(ReplySink::LinesOf("MainWindow").empty());
    // The unlock test reads the window's scene mode.
    MainWindowView::SceneMode = 1;
    EXPECT_EQ(GetGateHooks().MainWindowMode(), 1);
    MainWindowView::SceneMode = 0;

    // Once the window is gone the replies record again.
    UITest::DestroyNow(w->get_gameObject());
    MainWindow::Instance()->RefreshRoleIcon();
    EXPECT_EQ(ReplySink::LinesOf("MainWindow"), std::vector<std::string>{"MainWindow.RefreshRoleIcon()"});
    EXPECT_FALSE(GetGateHooks().MainWindowMode);
}

// The chat, mail, friends and badge controllers reach the window's badge objects through the
// main-window hooks; every show lets the badge controller refresh them.
TEST_F(MainWindowViewTest, BadgeObjectsFollowTheBadgeControllerAtEveryShow)
{
    struct Services : ChatServices
    {
        bool roleBadge = true;
        bool MainWindowLoaded() override { return true; }
        void SetMainBadge(MainBadge badge, bool on) override { MainWindow::Instance()->SetBadge(badge, on); }
        bool HasRoleBadge() override { return roleBadge; }
    } services;
    SetChatServices(&services);
    // A mail badge set before the window had its objects shows once they are bound.
    Win104Ctrl::Instance()->SystemMails.push_back(Win104DetailEntry{});
    MainWindow::Instance()->SetBadge(MainBadge::Mail, true);
    constexpr int32_t kBound = static_cast<int32_t>(MainBadge::Group) + 1;
    w->mainBadges = System::Array<Ref<GameObject>>::New(kBound);
    for (int32_t i = 0; i < kBound; ++i)
    {
        (*w->mainBadges)[i] = UITest::MakeUIObject(MainBadgeName(static_cast<MainBadge>(i)), w->get_gameObject(), Rect::Make(0, 0, 8, 8));
        (*w->mainBadges)[i]->SetActive(false);
    }
    // The legion's entry, and its badge, stand in the sub-panel, whose arrow wears the aggregate.
    (*w->mainBadges)[static_cast<int32_t>(MainBadge::Group)]->get_transform()->SetParent(w->subPanel->get_transform(), false);
    w->Setup();
    auto shown = [&](MainBadge b) { return (*w->mainBadges)[static_cast<int32_t>(b)]->get_activeSelf(); };
    EXPECT_TRUE(shown(MainBadge::Mail));

    MainPanelCtrl::Instance()->GroupBadge = true;
    w->Show(true);
    EXPECT_TRUE(shown(MainBadge::Role));
    EXPECT_TRUE(shown(MainBadge::Group));
    EXPECT_TRUE(shown(MainBadge::Aggregate));
    EXPECT_FALSE(shown(MainBadge::Bag));
    EXPECT_TRUE(shown(MainBadge::Mail));

    // The next show follows the flags again; a badge beyond the bound objects keeps its state only.
    MainPanelCtrl::Instance()->GroupBadge = false;
    services.roleBadge = false;
    w->Show(false);
    w->Show(true);
    EXPECT_FALSE(shown(MainBadge::Role));
    EXPECT_FALSE(shown(MainBadge::Group));
    EXPECT_FALSE(shown(MainBadge::Aggregate));
    EXPECT_TRUE(shown(MainBadge::Mail)) << "the unread mail the device keeps marks Mail at every show";
    Win104Ctrl::Instance()->SystemMails.clear();
    w->Show(false);
    w->Show(true);
    EXPECT_FALSE(shown(MainBadge::Mail)) << "with nothing unread the show takes the mark off";
    MainWindow::Instance()->SetBadge(MainBadge::Notice, true);
    EXPECT_TRUE(MainWindow::Instance()->BadgeState(MainBadge::Notice));

    // The sub-panel's arrow follows what its entries wear, whatever the flags say: lit by the one
    // badged entry, it clears with it (a badge outside the sub-panel lights it not).
    MainPanelCtrl::Instance()->ConditionBadge = true;
    MainPanelCtrl::Instance()->Refresh();
    EXPECT_FALSE(shown(MainBadge::Aggregate));
    MainWindow::Instance()->SetBadge(MainBadge::Group, true);
    EXPECT_TRUE(shown(MainBadge::Aggregate));
    MainWindow::Instance()->SetBadge(MainBadge::Mail, true);
    MainWindow::Instance()->SetBadge(MainBadge::Group, false);
    EXPECT_FALSE(shown(MainBadge::Aggregate));
    MainPanelCtrl::Instance()->ConditionBadge = false;
    SetChatServices(nullptr);
    ReleaseChatControllers();
}

// The step feature's refresh shows its entry while it is unlocked with steps left and hides it
// otherwise; the entry's second object is shown either way. A window without them takes the call.
TEST_F(MainWindowViewTest, TheStepFeatureShowsOrHidesItsEntryAndShowsItsSecondObject)
{
    w->stepEntry = UITest::MakeUIObject("StepEntry", w->get_gameObject(), Rect::Make(0, 0, 10, 10));
    w->stepEntryExtra = UITest::MakeUIObject("StepExtra", w->get_gameObject(), Rect::Make(0, 0, 10, 10));
    w->stepEntryExtra->SetActive(false);
    for (const bool shown : {true, false, true})
    {
        SCOPED_TRACE(shown);
        MainWindow::Instance()->UpdateStepEntry(shown);
        EXPECT_EQ(w->stepEntry->get_activeSelf(), shown);
        EXPECT_TRUE(w->stepEntryExtra->get_activeSelf());
    }
    w->stepEntry = nullptr;
    w->stepEntryExtra = nullptr;
    MainWindow::Instance()->UpdateStepEntry(false);
    EXPECT_TRUE(ReplySink::Lines().empty()) << "the view took the call";
}

// The timed effects' entries light the strip's icons while they last: an entry ending at the
// server's time, an expired one and an empty slot stay dark; every side refresh hides the strip.
TEST_F(MainWindowViewTest, TheActivityStripShowsTheTimedEffectsThatLast)
{
    ConfigTables::SetServerTime(46000.5);
    auto rows = System::Array<ActorEffectRow>::New(1);
    (*rows)[0].id = 501;
    (*rows)[0].iconNumber = 7;
    ConfigTables::BuildChanceTable(rows);
    Win7Ctrl* effects = Win7Ctrl::Instance();
    effects->slots = {};
    const double ends[] = {46001.0, 46000.5, 45999.0};
    for (int32_t i = 0; i < 3; ++i)
    {
        effects->slots[size_t(i)].Row.id = uint16_t(501 + i);
        effects->slots[size_t(i)].Expiry = ends[i];
    }
    w->Show(true);
    auto lit = [&](int32_t i) { return (*w->stripIcons)[i]->get_gameObject()->get_activeSelf(); };
    MainWindow::Instance()->RefreshEffects();
    EXPECT_TRUE(w->stripRoot->get_activeSelf());
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1)) << "an effect ending at the server's time is over";

    // Only expired and empty slots: the strip a side refresh hid stays hidden.
    effects->slots[0].Expiry = 45999.0;
    w->RefreshSideInfo(false);
    MainWindow::Instance()->RefreshEffects();
    EXPECT_FALSE(w->stripRoot->get_activeSelf());
    EXPECT_FALSE(lit(0));
    effects->slots = {};
    Win7Ctrl::Release();
    ConfigTables::BuildChanceTable(System::Array<ActorEffectRow>::New(0));
}

TEST_F(MainWindowViewTest, TheFoldButtonSlidesTheSideMenuAndTheOneShotSkipsOneFold)
{
    PlayerData::Instance()->SetFlag(1996);
    w->Show(true);
    // The show's timed-slot queries (4,52) find no connection here.
    ui.Clear();
    // The first show clears the one-shot of construction and turns the arrow to the unfolded side.
    EXPECT_FALSE(w->IsNextTweenSuppressed());
    EXPECT_FLOAT_EQ(w->foldArrow->get_localEulerAngles().y, 180.0f);
    w->ToggleMenuFold();
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_TRUE(MainWindowView::FoldRemembered);
    Tweening::Tweens::Update(0.15f);
    const float halfway = w->menuPanel->get_anchoredPosition().x;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 530.0f);
    Tweening::Tweens::Update(0.2f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 530.0f);
    EXPECT_NEAR(w->foldArrow->get_localEulerAngles().y, 0.0f, 1e-3f);

    // While folded the side menu's entries are ignored; the others still open their windows.
    w->OnWindow16Entry();
    w->OnWindow13Entry();
    w->OnWindow21Entry();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 21);
    EXPECT_EQ(ui.events[0].params, std::vector<int32_t>{1});

    // The one-shot swallows the next fold request.
    w->SkipNextFoldTween();
    EXPECT_FALSE(w->hintObjects->operator[](0)->get_activeSelf());
    w->UnfoldMenu();
    EXPECT_FALSE(w->IsMenuFolded());
    EXPECT_FALSE(w->IsNextTweenSuppressed());
    Tweening::Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 530.0f) << "the skipped unfold leaves the menu where it was";
    w->ToggleMenuFold();
    w->ToggleMenuFold();
    Tweening::Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
    w->OnWindow16Entry();
    EXPECT_EQ(ui.events.back().id, 16);

    // The player's own tap is never swallowed: after the one-shot the fold button still folds,
    // so the menu never counts as folded while it stands unfolded.
    w->SkipNextFoldTween();
    w->ToggleMenuFold();
    EXPECT_FALSE(w->IsNextTweenSuppressed());
    Tweening::Tweens::Update(1.0f);
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 530.0f);

    // A fold the game asks for while the one-shot stands leaves the menu at home, where a person
    // sees its entries: they take their taps.
    w->ToggleMenuFold();
    Tweening::Tweens::Update(1.0f);
    ASSERT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
    w->SkipNextFoldTween();
    w->ApplyFold(true);
    Tweening::Tweens::Update(1.0f);
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
    ui.Clear();
    w->OnWindow16Entry();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 16);
}

TEST_F(MainWindowViewTest, ReleasingTheJoystickWithTheRememberedFoldFoldsTheMenuFlagAndAll)
{
    PlayerData::Instance()->SetFlag(1996);
    w->Show(true);
    ui.Clear();
    ui.windows[2] = w;
    MainWindowView::FoldRemembered = true;
    ASSERT_FALSE(w->IsMenuFolded());
    ScenePickCtrl::Instance()->OnJoystickUp();
    Tweening::Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 530.0f);
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_FALSE(w->foldMarker->get_activeSelf());
    // The folded menu takes no taps, and the next fold press unfolds it.
    w->OnWindow16Entry();
    EXPECT_TRUE(ui.events.empty());
    w->ToggleMenuFold();
    EXPECT_FALSE(w->IsMenuFolded());
    Tweening::Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
    ui.windows.erase(2);
}

// The frames of the walking tests: each a fifth of a second, so that every third runs the
// window's half-second tick.
struct TickClock final : GameClock::Source
{
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return 0.2f; }
};

// The side menu while the player's character walks: the walk folds it away and its end brings
// back the remembered state, but what the player chose with the fold button during the walk
// stands, before flag 1996 (nothing remembered) and after, across a hide and show of the window
// in the middle of the walk (a window opened and closed on the way).
TEST_F(MainWindowViewTest, TheWalksEndAndItsTicksKeepTheFoldThePlayerChoseDuringTheWalk)
{
    struct Case
    {
        const char* name;
        bool flag1996;
        bool remembered; // the fold the player chose before the walk
        bool hideAndShow; // the window hidden and shown again after the walk folded the menu
        int32_t taps;     // the fold button's taps during the walk
        bool folded;      // what the menu shows once the walk has ended
    };
    const Case cases[] = {
        {"no tap: back to the remembered state", true, false, false, 0, false},
        {"no tap, folded before", true, true, false, 0, true},
        {"one tap unfolds", true, false, false, 1, false},
        {"before flag 1996, folded again", false, false, false, 2, true},
        {"before flag 1996, unfolded after a show", false, false, true, 1, false},
        {"remembered folded, unfolded after a show", true, true, true, 1, false},
        {"a show leaves the walk's fold", true, false, true, 0, false},
        {"a show leaves the walk's fold, the player unfolds", true, false, true, 1, false},
        {"a show leaves the walk's fold, the player folds again", true, false, true, 2, true},
    };
    TickClock clock;
    GameClock::Source* previousClock = GameClock::CurrentSource();
    GameClock::SetSource(&clock);
    Ref<GameObject> body = UITest::MakeUIObject("Walker", canvas, Rect::Make(0, 0, 1, 1));
    Ref<ActorModel> model = body->AddComponent<ActorModel>();
    Ref<SceneActor> player = System::New<SceneActor>(42, std::vector<uint32_t>{0, 0, 0});
    player->SetModelRaw(model);
    SceneActorManager::Instance()->SetPlayerActor(player.Get());
    const auto frames = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
        {
            w->Update();
            Tweening::Tweens::Update(0.2f);
        }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerData::Release();
        if (c.flag1996)
            PlayerData::Instance()->SetFlag(1996);
        MainWindowView::ResetClassState();
        MainWindowView::FoldRemembered = c.remembered;
        w->Show(false);
        w->Show(true);
        if (w->IsMenuFolded() != c.remembered)
            w->ApplyFold(c.remembered);
        frames(4);
        model->currentSpeed = 4.0f;
        frames(4);
        ASSERT_TRUE(w->IsMenuFolded()) << "the walk folds the menu away";
        if (c.hideAndShow)
        {
            w->Show(false);
            w->Show(true);
            frames(1);
            EXPECT_TRUE(w->IsMenuFolded()) << "a show during the walk";
        }
        for (int32_t i = 0; i < c.taps; ++i)
        {
            w->ToggleMenuFold();
            frames(4);
        }
        frames(4);
        // Still walking: the walk's ticks fold the menu away unless the player chose.
        EXPECT_EQ(w->IsMenuFolded(), c.taps == 0 || c.folded) << "during the walk";
        EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, c.taps == 0 || c.folded ? 530.0f : 0.0f) << "during the walk";
        model->currentSpeed = 0;
        frames(6);
        EXPECT_EQ(w->IsMenuFolded(), c.folded);
        EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, c.folded ? 530.0f : 0.0f);
        EXPECT_EQ(w->foldMarker->get_activeSelf(), !c.folded);
        // The next walk folds the menu again: the choice ended with its walk.
        if (!c.folded)
        {
            model->currentSpeed = 4.0f;
            frames(4);
            EXPECT_TRUE(w->IsMenuFolded()) << "the next walk";
            model->currentSpeed = 0;
            frames(6);
            EXPECT_EQ(w->IsMenuFolded(), bool(MainWindowView::FoldRemembered));
        }
    }
    {
        // A tap that unfolds the menu as the character sets off, before the tick has seen the walk:
        // the walk's first tick does not fold it away again, nor does its end.
        SCOPED_TRACE("a tap as the walk sets off");
        PlayerData::Release();
        PlayerData::Instance()->SetFlag(1996);
        MainWindowView::ResetClassState();
        MainWindowView::FoldRemembered = true;
        w->Show(false);
        w->Show(true);
        if (!w->IsMenuFolded())
            w->ApplyFold(true);
        frames(6);
        ASSERT_TRUE(w->IsMenuFolded());
        w->ToggleMenuFold();
        model->currentSpeed = 4.0f;
        frames(4);
        EXPECT_FALSE(w->IsMenuFolded()) << "during the walk";
        EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
        model->currentSpeed = 0;
        frames(6);
        EXPECT_FALSE(w->IsMenuFolded()) << "after the walk";
        // A walk long after the tap folds the menu as ever.
        frames(10);
        model->currentSpeed = 4.0f;
        frames(4);
        EXPECT_TRUE(w->IsMenuFolded()) << "a later walk";
        model->currentSpeed = 0;
        frames(6);
    }
    SceneActorManager::Release();
    GameClock::SetSource(previousClock);
}

// A menu a walk folded away (its marker hidden with it) comes back unfolded with its marker when the
// window shows again and no fold is remembered: after a dialogue (window 46 asks for the remembered
// fold) as after any other window.
TEST_F(MainWindowViewTest, AShowThatUnfoldsTheMenuShowsItsMarkerAgain)
{
    for (bool afterDialogue : {true, false})
    {
        SCOPED_TRACE(afterDialogue ? "after a dialogue" : "after another window");
        PlayerData::Release();
        PlayerData::Instance()->SetFlag(1996);
        MainWindowView::ResetClassState();
        w->Show(true);
        w->ApplyFold(true);
        Tweening::Tweens::Update(1.0f);
        ASSERT_FALSE(w->foldMarker->get_activeSelf());
        w->Show(false);
        MainWindowView::RestoreFoldPending = afterDialogue;
        w->Show(true);
        Tweening::Tweens::Update(1.0f);
        EXPECT_FALSE(w->IsMenuFolded());
        EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
        EXPECT_TRUE(w->foldMarker->get_activeSelf());
        EXPECT_FALSE(MainWindowView::RestoreFoldPending);
    }
}

TEST_F(MainWindowViewTest, BeforeFlag1996TheFoldIsNotRememberedAndCode8ClearsIt)
{
    w->Show(true);
    w->ToggleMenuFold();
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_FALSE(MainWindowView::FoldRemembered);
    MainWindowView::FoldRemembered = true;
    Tweening::Tweens::Update(1.0f);
    EventHub::Instance()->DispatchStateCode(8);
    EXPECT_FALSE(w->IsMenuFolded());
    EXPECT_FALSE(MainWindowView::FoldRemembered);
    // The menu comes back as it now counts, so that the fold button's next tap folds it.
    Tweening::Tweens::Update(1.0f);
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 0.0f);
    EXPECT_TRUE(w->foldMarker->get_activeSelf());
    // Hidden, the window hears no more codes.
    w->Show(false);
    w->ToggleMenuFold();
    EventHub::Instance()->DispatchMoveCode(8);
    EXPECT_TRUE(w->IsMenuFolded());
}

TEST_F(MainWindowViewTest, TheSubPanelArrowTurnsWithThePanelAndAShowClosesIt)
{
    w->Show(true);
    EXPECT_FALSE(w->subPanel->get_activeSelf());
    w->ToggleSubPanel();
    EXPECT_TRUE(w->subPanel->get_activeSelf());
    EXPECT_FLOAT_EQ(w->subPanelArrow->get_localEulerAngles().z, 90.0f);
    w->OpenSubPanel();
    EXPECT_TRUE(w->IsSubPanelOpen());
    w->ToggleSubPanel();
    EXPECT_FALSE(w->subPanel->get_activeSelf());
    EXPECT_FLOAT_EQ(w->subPanelArrow->get_localEulerAngles().z, 0.0f);
    w->ToggleSubPanel();
    w->Show(false);
    w->Show(true);
    EXPECT_FALSE(w->subPanel->get_activeSelf());
    EXPECT_FALSE(w->IsSubPanelOpen());
}

TEST_F(MainWindowViewTest, ASubPanelShownFromOutsideClosesAtTheArrowsFirstTap)
{
    // The level-up window shows the sub-panel for a feature it unlocked there.
    w->Show(true);
    w->ShowSubPanel(true);
    EXPECT_TRUE(w->IsSubPanelOpen());
    EXPECT_FLOAT_EQ(w->subPanelArrow->get_localEulerAngles().z, 90.0f);
    w->ToggleSubPanel();
    EXPECT_FALSE(w->subPanel->get_activeSelf());
    EXPECT_FLOAT_EQ(w->subPanelArrow->get_localEulerAngles().z, 0.0f);
}

TEST_F(MainWindowViewTest, DeferredActionsRunAtTheNextShowInOrderAndAHideDropsThem)
{
    std::vector<int> ran;
    w->EnqueuePendingAction([&] { ran.push_back(1); });
    w->EnqueuePendingAction([&] {
        ran.push_back(2);
        w->EnqueuePendingAction([&] { ran.push_back(3); });
    });
    w->Show(true);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w->PendingActionCount(), 0u);
    w->EnqueuePendingAction([&] { ran.push_back(4); });
    w->Show(false);
    w->Show(true);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainWindowViewTest, SceneModesSwitchTheModeObjectsAndTheMapKindWins)
{
    struct Case
    {
        uint8_t mapKind;
        uint32_t activity;
        int32_t mode;
        bool normal, special1, special2;
    };
    const Case cases[] = {{0, 0, 0, true, false, false}, {0, 7, 1, false, true, true}, {2, 7, 2, false, true, false},
                          {7, 0, 2, false, true, false}};
    w->Show(true);
    for (const Case& c : cases)
    {
        HomeSceneManager::Instance()->mapKind = c.mapKind;
        Mod19Sub1Ctrl::Instance()->activityId = c.activity;
        Mod19Sub1Ctrl::Instance()->counters[0] = 2;
        Mod19Sub1Ctrl::Instance()->counters[2] = 3;
        w->RefreshSceneMode();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(MainWindowView::SceneMode, c.mode);
        EXPECT_EQ(w->normalModeObject->get_activeSelf(), c.normal);
        EXPECT_EQ(w->specialModeObject1->get_activeSelf(), c.special1);
        EXPECT_EQ(w->specialModeObject2->get_activeSelf(), c.special2);
        EXPECT_EQ(w->eventRoot->get_activeSelf(), c.mode == 1) << "mode 2 outside a special scene hides it";
        if (c.mode == 1)
        {
            EXPECT_EQ(TextOf(w->specialModeLabel), "Activity");
            EXPECT_EQ(TextOf(w->activityCounterText), "5");
        }
    }
}

TEST_F(MainWindowViewTest, TheLockedEntryRefusesWithItsMessage)
{
    w->OnLockedEntry();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Not yet open");
    EXPECT_EQ(ui.messages[0].type, 7);
}

// An unlock row of a group: entry id, flags bit for mode 0 and 1, a level and a name.
UnlockRow EntryRow(uint8_t id, uint8_t group, uint16_t level = 0)
{
    UnlockRow row = NewRecord<UnlockRow>();
    row.id = id;
    row.group = group;
    row.level = level;
    row.flags = 0x03;
    row.nameTextId = 700 + id;
    return row;
}

TEST_F(MainWindowViewTest, EntryButtonsFollowTheirUnlockRowsInTheirGroups)
{
    ConfigTables::GetTextTable()->Add(701, String::New("Chat"));
    ConfigTables::GetTextTable()->Add(21518, String::New("{0} in team"));
    ConfigTables::GetTextTable()->Add(21074, String::New("No team"));
    // Group 3 (position 2): entries 1-5, entry 2 not met yet; group 4 (position 3): entries 6-7.
    std::vector<UnlockRow> rows = {EntryRow(1, 3), EntryRow(2, 3, 50), EntryRow(3, 3), EntryRow(4, 3), EntryRow(5, 3),
                                   EntryRow(6, 4), EntryRow(7, 4), EntryRow(16, 2), EntryRow(0, 3)};
    Ref<System::Array<UnlockRow>> array = System::Array<UnlockRow>::New(int32_t(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        (*array)[int32_t(i)] = rows[i];
    ConfigTables::BuildUnlockLists(array);
    w->Show(true);
    w->LayoutEntryButtons();
    const auto button = [&](int32_t id) { return (*w->entryButtons)[id - 1]; };
    EXPECT_FALSE(button(2)->get_activeSelf()) << "below its level";
    EXPECT_EQ(button(1)->get_transform()->get_parent().Get(), (*w->groupParents)[2].Get());
    // Columns of four downwards, each new column to the left; the hidden entry takes no place.
    EXPECT_EQ(button(1)->get_transform()->get_localPosition(), (Vector3{300, 100, 0}));
    EXPECT_EQ(button(3)->get_transform()->get_localPosition(), (Vector3{300, 34, 0}));
    EXPECT_EQ(button(5)->get_transform()->get_localPosition(), (Vector3{300, -98, 0}));
    EXPECT_EQ(w->group2Background->get_sizeDelta(), (Vector2{222, 280})) << "four visible";
    // The side menu slides out as far as its two buttons need.
    EXPECT_EQ(button(7)->get_transform()->get_localPosition(), (Vector3{76, 0, 0}));
    EXPECT_FLOAT_EQ(w->menuPanel->get_anchoredPosition().x, 398.0f);
    // Labels are taken once, with the row's name; entry 16 shows the team.
    EXPECT_EQ(TextOf((*w->GetEntryLabels())[0]), "Chat");
    EXPECT_EQ(w->GetEntryButtonTransform(13), nullptr);
    EXPECT_EQ(w->GetEntryButtonTransform(1).Get(), button(1)->get_transform().Get());
}

TEST_F(MainWindowViewTest, TheActivityEventPanelShowsItsGoalsAndCountsDown)
{
    ConfigTables::GetTextTable()->Add(20635, String::New("Hunt"));
    ConfigTables::GetTextTable()->Add(20616, String::New("Clear"));
    ConfigTables::GetTextTable()->Add(210554, String::New("Hurry"));
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    activity->activityId = 7;
    activity->SetGoalFlag(1, 1);
    w->Show(true);
    w->RefreshSceneMode();
    ASSERT_EQ(MainWindowView::SceneMode, 1);
    EXPECT_TRUE(w->eventPanel->get_activeSelf());
    EXPECT_EQ(TextOf(w->eventTitle), "Hunt");
    EXPECT_EQ(TextOf(w->eventValue1), "Clear");
    EXPECT_EQ(w->eventValue2->get_color(), ZorvoEngine::Color::Make(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1));
    EXPECT_EQ(w->eventValue1->get_color(), ZorvoEngine::Color::Make(153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1));
    // The background follows the details toggle.
    EXPECT_EQ(w->eventBackground->get_sizeDelta(), (Vector2{164, 158}));
    w->ToggleEventDetails();
    EXPECT_EQ(w->eventBackground->get_sizeDelta(), (Vector2{164, 55}));

    // Under a minute the countdown pulses and the notice comes once.
    activity->SetEndTime(ConfigTables::GetServerTime().AddSeconds(45));
    w->UpdateCountdown();
    EXPECT_EQ(TextOf(w->countdownText), "00:45");
    EXPECT_TRUE(w->IsWarningPulseRunning());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Hurry");
    w->UpdateCountdown();
    EXPECT_EQ(ui.messages.size(), 1u);
    Tweening::Tweens::Update(1.0f);
    EXPECT_FALSE(w->IsWarningPulseRunning()) << "the way back clears the flag at once";
}

TEST_F(MainWindowViewTest, TheSideMenuActionsWaitWhileItIsFolded)
{
    ConfigTables::GetTextTable()->Add(20543, String::New("Clear {0} first"));
    ConfigTables::GetTextTable()->Add(21727, String::New("No map here"));
    ConfigTables::BuildStageTable(System::Array<StageRow>::New(1));
    w->Show(true);
    ui.Clear(); // the show's timed-slot queries (4,52) find no connection here
    if (!w->IsMenuFolded())
        w->ToggleMenuFold();
    ASSERT_TRUE(w->IsMenuFolded());
    w->OnWindow42Entry();
    w->OnWindow18Entry();
    w->OnWindow71Entry();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ui.IsShown(18));
    w->OnWindow80EntryB();
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{4, 11, 0})) << "not a menu action";
    // Only the folded side menu's own buttons wait: the same action on a button the fold leaves
    // on the screen answers its tap.
    auto button = [&](const Ref<ZorvoEngine::Transform>& parent, const char* name) {
        Ref<GameObject> object = UITest::MakeUIObject(name, parent->get_gameObject(), Rect::Make(0, 0, 10, 10));
        Ref<ZorvoEngine::UI::Button> b = object->AddComponent<ZorvoEngine::UI::Button>();
        Ref<MainWindowView> view = w;
        b->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([view] { view->OnWindow42Entry(); }));
        return b;
    };
    button(w->menuPanel, "MenuCampaign")->Press();
    EXPECT_TRUE(ui.messages.empty()) << "a tap on the folded menu";
    button(w->get_transform(), "FixedCampaign")->Press();
    ASSERT_EQ(ui.messages.size(), 1u) << "a tap on a button outside the menu";
    EXPECT_EQ(ui.messages[0].text, "Clear  first");
    ui.messages.clear();
    w->ToggleMenuFold();
    w->OnWindow18Entry();
    EXPECT_EQ(ui.events.back().id, 18);
    // The campaign waits for its first stage.
    w->OnWindow42Entry();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Clear  first");
    // Leaving: the special map's leave in mode 2 (nothing off its maps), else the activity's.
    MainWindowView::SceneMode = 2;
    w->OnLeaveEntry();
    EXPECT_TRUE(ui.dialogs.empty());
    MainWindowView::SceneMode = 1;
    w->OnLeaveEntry();
    EXPECT_EQ(ui.dialogs.size(), 1u);
    w->OnWorldMapEntry();
    EXPECT_EQ(ui.messages.back().text, "No map here");
}
} // namespace
} // namespace Game
