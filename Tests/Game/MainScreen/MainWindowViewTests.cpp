// The main window on its widgets: the player panel from the player state, the replies reaching it
// through the main-window hooks, the side menu's fold state and tweens, the sub-panel, the queue
// of deferred actions, the scene modes and the entry buttons.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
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
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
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
    EXPECT_EQ(TextOf(w->resourceText1), "12W");
    EXPECT_EQ(TextOf(w->resourceText2), "900");
    EXPECT_EQ(TextOf(w->resourceText3), "2W");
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

TEST_F(MainWindowViewTest, TheFoldButtonSlidesTheSideMenuAndTheOneShotSkipsOneFold)
{
    PlayerData::Instance()->SetFlag(1996);
    w->Show(true);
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
}

TEST_F(MainWindowViewTest, BeforeFlag1996TheFoldIsNotRememberedAndCode8ClearsIt)
{
    w->Show(true);
    w->ToggleMenuFold();
    EXPECT_TRUE(w->IsMenuFolded());
    EXPECT_FALSE(MainWindowView::FoldRemembered);
    MainWindowView::FoldRemembered = true;
    EventHub::Instance()->DispatchStateCode(8);
    EXPECT_FALSE(w->IsMenuFolded());
    EXPECT_FALSE(MainWindowView::FoldRemembered);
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
        Mod19Sub1Ctrl::Instance()->activeValue = c.activity;
        Mod19Sub1Ctrl::Instance()->counts[0] = 2;
        Mod19Sub1Ctrl::Instance()->counts[2] = 3;
        w->RefreshSceneMode();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(MainWindowView::SceneMode, c.mode);
        EXPECT_EQ(w->normalModeObject->get_activeSelf(), c.normal);
        EXPECT_EQ(w->specialModeObject1->get_activeSelf(), c.special1);
        EXPECT_EQ(w->specialModeObject2->get_activeSelf(), c.special2);
        EXPECT_FALSE(w->eventRoot->get_activeSelf());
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
} // namespace
} // namespace Game
