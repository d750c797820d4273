// The battle result window on its widgets: the go-again button by the battle's switches and kind,
// the victory panel's rewards, texts, effect and stars, the defeat panel's tips, the chapter's
// countdown, the go-again press, and the three list cells.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/BattleScreenServices.h"
#include "Game/MainScreen/BattleWindow/Win34View.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace Game
{
namespace Win34Testing
{
using ZorvoEngine::Rect;
namespace UI = ZorvoEngine::UI;

std::string Shown(const Ref<UI::Text>& text) { return text->get_text().Get() ? text->get_text()->ToUtf8() : std::string(); }

// The battle as the window asks it: its switches, kind, result and stage.
class FakeBattle final : public BattleScreenServices
{
public:
    BattleSwitches switches = NewRecord<BattleSwitches>();
    int32_t kind = 0;
    uint8_t result = 1;
    uint32_t stage = 0;
    std::vector<uint32_t> requested;
    bool IsBattleRunning() override { return false; }
    uint8_t GetBattleResult() override { return result; }
    BattleSwitches GetBattleSwitches() override { return switches; }
    uint32_t GetStageKey() override { return stage; }
    int32_t GetBattleKind() override { return kind; }
    void ForceEndBattle(uint8_t, uint8_t) override {}
    void StopSceneRoutine() override {}
    void RequestStageBattle(uint32_t key) override { requested.push_back(key); }
    BattleUnitRecord BuildTeamFighter(uint8_t, uint8_t, const RoleRecord&) override { return BattleUnitRecord::Create(); }
    uint8_t GetSceneMode() override { return 0; }
    void RestorePreviousMode() override {}
    void ReleasePooledModels() override {}
};

class Win34ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        Win34Ctrl::Release();
        Mod5Sub11Ctrl::Release();
        Mod19Sub1Ctrl::Release();
        SetBattleScreenServices(&battle);
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {20748, 161651, 28127, 21245, 21246, 21344, 20746, 20747, 20749, 21355, 500, 501, 600})
            table->Add(id, String::New("T" + std::to_string(id)));
        table->Add(161652, String::New("in {0}"));
        ConfigTables::SetTextTable(table);

        canvas = UITest::MakeCanvas("ResultCanvas");
        root = UITest::MakeUIObject("Wn034BattleResult", canvas, Rect::Make(0, 0, 960, 540));
        w = root->AddComponent<Win34View>();
        for (Ref<UI::Text>* label : {&w->label1, &w->label2, &w->label3, &w->label4, &w->againLabel})
            *label = Object("Label")->AddComponent<UI::Text>();
        w->againButton = Ref<ZorvoEngine::Component>(Object("Again")->AddComponent<UI::Button>().Get());
        w->otherButton = UITest::RectOf(Object("Other"));
        w->victoryPanel = Object("Victory");
        w->defeatPanel = Object("Defeat");
        w->rewardList = List("Rewards", [](const Ref<GameObject>& row) {
            Ref<Win34RewardCell> cell = row->AddComponent<Win34RewardCell>();
            cell->cell.nameText = UITest::MakeUIObject("Name", row, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Text>();
        });
        w->tipsAList = List("TipsA", [](const Ref<GameObject>& row) {
            Ref<Win34TipCellA> cell = row->AddComponent<Win34TipCellA>();
            cell->label = UITest::MakeUIObject("Label", row, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Text>();
            cell->icon = UITest::MakeUIObject("Icon", row, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Image>();
            cell->button = row->AddComponent<UI::Button>();
        });
        w->tipsBList = List("TipsB", [](const Ref<GameObject>& row) {
            Ref<Win34TipCellB> cell = row->AddComponent<Win34TipCellB>();
            cell->label = UITest::MakeUIObject("Label", row, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Text>();
            cell->button = row->AddComponent<UI::Button>();
        });
        w->Setup();
        root->SetActive(true);
        for (const Ref<RecyclingScrollList>& list : {w->rewardList, w->tipsAList, w->tipsBList})
            list->Setup();
        w->InitLists();
        root->SetActive(false);
        ui.windows[34] = w;
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Tweening::Tweens::ResetForTests();
        UITest::DestroyNow(canvas);
        SetBattleScreenServices(nullptr);
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(nullptr);
        Win34Ctrl::Release();
        Mod5Sub11Ctrl::Release();
        Mod19Sub1Ctrl::Release();
        PlayerData::Release();
        ReplySink::ResetSeams();
    }
    Ref<GameObject> Object(const char* name) { return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 20, 20)); }
    template<class MakeCell>
    Ref<RecyclingScrollList> List(const char* name, MakeCell makeCell)
    {
        Ref<UI::ScrollRect> scroll = ViewTest::VerticalScrollView(root, 300, 400);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(scroll->get_gameObject().Get()), String::New(name));
        Ref<GameObject> content = scroll->get_content()->get_gameObject();
        Ref<GameObject> row = ViewTest::TopLeftRow("Row", content, 300, 40);
        makeCell(row);
        content->AddComponent<RecyclingScrollListSource>();
        Ref<RecyclingScrollList> list = content->AddComponent<RecyclingScrollList>();
        list->poolSize = 4;
        return list;
    }
    // The live row objects of a list, in slot order, that show a row.
    template<class Cell>
    std::vector<Ref<Cell>> ShownCells(const Ref<RecyclingScrollList>& list)
    {
        std::vector<Ref<Cell>> cells;
        for (int32_t i = 0; i < list->PoolCount(); ++i)
            if (Ref<GameObject> item = list->PoolItem(i)->get_gameObject(); item->get_activeSelf())
                cells.push_back(item->GetComponent<Cell>());
        return cells;
    }
    bool Active(const Ref<GameObject>& object) const { return object->get_activeSelf(); }
    Vector2 OtherPlace() const { return w->otherButton->get_anchoredPosition(); }

    FakeBattle battle;
    RecordingGameUi ui;
    EffectTest::EffectSpawns spawns;
    Ref<GameObject> canvas;
    Ref<GameObject> root;
    Ref<Win34View> w;
};

// A chapter of two stages: the first, cleared, lets the player go on to the second; the player
// stands on the first.
void ContinuableChapter()
{
    Ref<System::Array<ActivityRow>> rows = System::Array<ActivityRow>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*rows)[i] = NewRecord<ActivityRow>();
        (*rows)[i].id = i + 1;
        (*rows)[i].kind = 10;
        (*rows)[i].index = uint8_t(11 + i);
        (*rows)[i].clearedFlag = uint16_t(300 + i);
    }
    (*rows)[0].continueValue = 1;
    ConfigTables::BuildActivityTable(rows);
    PlayerData::Instance()->SetFlag(300);
    Mod5Sub11Ctrl::Release();
    Mod5Sub11Ctrl* chapters = Mod5Sub11Ctrl::Instance();
    chapters->currentChapter = 1;
    chapters->currentPosition = 1;
}

TEST_F(Win34ViewTest, TheGoAgainButtonFollowsTheSwitchTheRepeatFlagAndTheChapter)
{
    struct Case
    {
        const char* name;
        uint8_t switch3;
        bool repeatFlag;
        int32_t kind;
        uint8_t result;
        bool continuable;
        bool shown;
        float otherX;
        const char* label;
    };
    const Case cases[] = {
        {"switch 3 off", 0, true, 0, 1, false, false, 21.5f, ""},
        {"no repeat flag", 1, false, 0, 1, false, false, 21.5f, ""},
        {"a repeatable battle", 1, true, 0, 2, false, true, 154.0f, "T20748"},
        {"a lost chapter battle", 1, true, 13, 2, true, true, 154.0f, "T20748"},
        {"a won chapter battle that goes on", 1, true, 13, 1, true, true, 154.0f, "T161651"},
        {"a won chapter battle at its end", 1, true, 13, 1, false, false, 21.5f, "T161651"},
    };
    for (const Case& c : cases)
    {
        battle.switches.Switch3 = c.switch3;
        battle.kind = c.kind;
        battle.result = c.result;
        c.repeatFlag ? PlayerData::Instance()->SetFlag(806) : PlayerData::Instance()->ClearFlag(806);
        if (c.continuable)
            ContinuableChapter();
        else
            Mod5Sub11Ctrl::Release();
        w->againLabel->set_text(String::Empty());
        w->Show(true);
        EXPECT_EQ(Active(w->againButton->get_gameObject()), c.shown) << c.name;
        EXPECT_FLOAT_EQ(OtherPlace().x, c.otherX) << c.name;
        EXPECT_FLOAT_EQ(OtherPlace().y, -211.0f) << c.name;
        EXPECT_EQ(Shown(w->againLabel), c.label) << c.name;
        EXPECT_EQ(Active(w->victoryPanel), c.result == 1) << c.name;
        EXPECT_EQ(Active(w->defeatPanel), c.result != 1) << c.name;
        EXPECT_FALSE(w->GetCountdown()) << "flag 14 is off: " << c.name;
        w->Show(false);
    }
}

TEST_F(Win34ViewTest, AWonChapterCountsDownAndGoesOnUnlessTheWindowHides)
{
    battle.switches.Switch3 = 1;
    battle.kind = 13;
    PlayerData::Instance()->SetFlag(806);
    Mod3Sub101Ctrl::Instance()->flagWord = uint16_t(1u << 13);
    ContinuableChapter();
    w->Show(true);
    ASSERT_TRUE(w->GetCountdown());
    Tweening::Tweens::Update(0.01f);
    EXPECT_EQ(Shown(w->againLabel), "in 3");
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(Shown(w->againLabel), "in 2");
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(Shown(w->againLabel), "in 1");
    // Hidden before the end: the chapter does not go on.
    w->Show(false);
    EXPECT_FALSE(w->GetCountdown());
    Tweening::Tweens::Update(5.0f);
    EXPECT_EQ(Shown(w->againLabel), "in 1");
    EXPECT_EQ(Mod5Sub11Ctrl::Instance()->currentPosition, 1);

    w->Show(true);
    Tweening::Tweens::Update(0.01f);
    Tweening::Tweens::Update(3.0f);
    EXPECT_EQ(Shown(w->againLabel), "T161651");
    EXPECT_EQ(Mod5Sub11Ctrl::Instance()->currentPosition, 2) << "the chapter's next stage is entered";
}

TEST_F(Win34ViewTest, AVictoryShowsTheRewardsTheTextsTheEffectAndTheStars)
{
    Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(1);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 7;
    (*items)[0].nameTextId = 500;
    ConfigTables::BuildItemTable(items);
    Win34Ctrl* ctrl = Win34Ctrl::Instance();
    ctrl->rewards = {RewardEntry{7, 3}, RewardEntry{7, 4}};
    ctrl->firstSum = 0;
    ctrl->secondSum = 120;
    ctrl->thirdSum = 9;
    ctrl->rankValue = 4;
    ctrl->rankExtra = 2;
    ctrl->starCount = 2;
    w->Show(true);
    EXPECT_TRUE(Active(w->victoryPanel));
    EXPECT_EQ(spawns.Count(0, Win34View::kVictoryEffect), 1u);
    ASSERT_TRUE(w->GetPanelEffect());
    const std::vector<Ref<Win34RewardCell>> cells = ShownCells<Win34RewardCell>(w->rewardList);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(Shown(cells[0]->cell.nameText), "T500");
    EXPECT_EQ(cells[1]->shown.amount, 4u);

    struct Case
    {
        uint8_t switch1;
        const char* labels[4];
    };
    const Case cases[] = {{3, {"T21245", "T21246", "4", "2"}}, {2, {"T21344", "", "4", ""}}, {0, {"T500", "T20747", "120", "9"}}};
    for (const Case& c : cases)
    {
        battle.switches.Switch1 = c.switch1;
        w->ShowTexts();
        const Ref<UI::Text> labels[4] = {w->label1, w->label2, w->label3, w->label4};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Shown(labels[k]), c.labels[k]) << "switch 1 = " << int(c.switch1) << ", label " << k + 1;
    }
    // Each sum under its own name, the lord's experience or else the merit first, the third kind
    // or else the merit beside it (a stage gives experience and merit); a sum the battle did not
    // give shows neither its name nor a 0.
    for (auto [first, merit, third, shown] : {std::tuple{0, 0, 9, std::array<const char*, 4>{"", "T20747", "", "9"}},
                                              std::tuple{0, 120, 0, std::array<const char*, 4>{"T500", "", "120", ""}},
                                              std::tuple{140, 12, 0, std::array<const char*, 4>{"T20746", "T500", "140", "12"}},
                                              std::tuple{140, 0, 9, std::array<const char*, 4>{"T20746", "T20747", "140", "9"}},
                                              std::tuple{0, 0, 0, std::array<const char*, 4>{"", "", "", ""}}})
    {
        ctrl->firstSum = first;
        ctrl->secondSum = merit;
        ctrl->thirdSum = third;
        w->ShowTexts();
        const Ref<UI::Text> labels[4] = {w->label1, w->label2, w->label3, w->label4};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Shown(labels[k]), shown[size_t(k)]) << first << ", " << merit << ", " << third << ": label " << k + 1;
    }
    // A battle that gave nothing at all says so rather than leave the panel empty.
    const std::vector<Win34RewardEntry> rewards = ctrl->rewards;
    ctrl->rewards.clear();
    w->ShowTexts();
    EXPECT_EQ(Shown(w->label1), "T20749");
    EXPECT_EQ(Shown(w->label3), "");
    ctrl->rewards = rewards;

    // The stars wait for the panel's effect to be in the scene, at most 10 s.
    EXPECT_TRUE(w->GetStarEffects().empty());
    for (int i = 0; i < 700 && w->GetStarEffects().empty(); ++i)
        UITest::Frame({}, 1.0 / 30.0);
    EXPECT_EQ(w->GetStarEffects().size(), 2u);
    EXPECT_EQ(spawns.Count(0, Win34View::kStarEffect), 2u);
    w->Show(false);
    EXPECT_TRUE(w->GetStarEffects().empty());
    EXPECT_FALSE(w->GetPanelEffect());

    // Where the stars stand for each count.
    EXPECT_EQ(w->StarPositions(1).size(), 1u);
    EXPECT_EQ(w->StarPositions(2)[0].x, -28.0f);
    EXPECT_EQ(w->StarPositions(3)[1].x, 77.0f);
    EXPECT_TRUE(w->StarPositions(4).empty());
}

TEST_F(Win34ViewTest, ADefeatListsTheTipsAndATipRowNeverStacksListeners)
{
    battle.result = 2;
    int pressed = 0;
    Win34Ctrl* ctrl = Win34Ctrl::Instance();
    ctrl->tipsA = {{600, String::New("tip_icon"), [&] { ++pressed; }}, {501, String::New("tip_icon"), nullptr}};
    ctrl->tipsB = {{501, String::New("tip_icon"), nullptr}};
    w->Show(true);
    EXPECT_TRUE(Active(w->defeatPanel));
    EXPECT_EQ(spawns.Count(0, Win34View::kDefeatEffect), 1u);
    const std::vector<Ref<Win34TipCellA>> a = ShownCells<Win34TipCellA>(w->tipsAList);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Shown(a[0]->label), "T600");
    EXPECT_EQ(ShownCells<Win34TipCellB>(w->tipsBList).size(), 1u);
    a[0]->Fill(0);
    a[0]->Fill(0);
    a[0]->button->Press();
    EXPECT_EQ(pressed, 1);
    // An index past the list leaves the row as drawn.
    a[0]->Fill(9);
    EXPECT_EQ(Shown(a[0]->label), "T600");
}

TEST_F(Win34ViewTest, GoAgainContinuesTheChapterReentersTheActivityOrRepeatsTheStage)
{
    battle.stage = 1203;
    // A plain battle: the same stage again, without stars.
    Win34Ctrl::Instance()->starCount = 3;
    w->OnAgainClicked();
    EXPECT_EQ(battle.requested, std::vector<uint32_t>{1203});
    EXPECT_EQ(Win34Ctrl::Instance()->starCount, 0);

    // A single-player activity without attempts says so and sends nothing.
    Ref<System::Array<ActivityRow>> rows = System::Array<ActivityRow>::New(2);
    (*rows)[0] = NewRecord<ActivityRow>();
    (*rows)[0].id = 5;
    (*rows)[0].dailyLimit = 0;
    (*rows)[1] = NewRecord<ActivityRow>();
    (*rows)[1].id = 6;
    (*rows)[1].kind = 1;
    ConfigTables::BuildActivityTable(rows);
    Mod19Sub1Ctrl::Instance()->activityId = 5;
    battle.requested.clear();
    w->OnAgainClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "T28127");
    EXPECT_TRUE(battle.requested.empty());
    // With attempts left it enters the activity again, back on the main screen, and repeats.
    (*rows)[0].dailyLimit = 2;
    ConfigTables::BuildActivityTable(rows);
    w->OnAgainClicked();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
    EXPECT_EQ(battle.requested, std::vector<uint32_t>{1203});
    // A team activity skips the checks.
    Mod19Sub1Ctrl::Instance()->activityId = 6;
    battle.requested.clear();
    w->OnAgainClicked();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
    EXPECT_EQ(battle.requested, std::vector<uint32_t>{1203});

    // A chapter battle goes on to the chapter's next stage instead.
    battle.kind = 13;
    battle.requested.clear();
    w->OnAgainClicked();
    EXPECT_TRUE(battle.requested.empty());
}

TEST_F(Win34ViewTest, ARoleRewardShowsTheRoleOrTheMissingRoleText)
{
    Ref<System::Array<ItemRow>> items = System::Array<ItemRow>::New(2);
    (*items)[0] = NewRecord<ItemRow>();
    (*items)[0].id = 15;
    (*items)[0].kind = 4;
    (*items)[0].quality = 2;
    (*items)[0].nameTextId = 500;
    (*items)[1] = NewRecord<ItemRow>();
    (*items)[1].id = 7;
    (*items)[1].nameTextId = 501;
    ConfigTables::BuildItemTable(items);
    Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
    (*roles)[0] = NewRecord<RoleRow>();
    (*roles)[0].id = 301;
    (*roles)[0].nameTextId = 600;
    (*roles)[0].grade = 3;
    ConfigTables::BuildRoleTable(roles);

    const CellReward missing = Win34RewardCell::BuildRewardRecord(15, 0);
    EXPECT_EQ(missing.name->ToUtf8(), "T21355");
    EXPECT_EQ(missing.itemId, 15);
    EXPECT_EQ(missing.quality, 2);
    const CellReward role = Win34RewardCell::BuildRewardRecord(50, 0x10000u | 301);
    EXPECT_EQ(role.itemId, 301);
    EXPECT_EQ(role.name->ToUtf8(), "T600");
    EXPECT_EQ(role.quality, 4);
    EXPECT_EQ(role.amount, 1u);
    EXPECT_TRUE(role.noGlow);
    const CellReward item = Win34RewardCell::BuildRewardRecord(7, 12);
    EXPECT_EQ(item.name->ToUtf8(), "T501");
    EXPECT_EQ(item.amount, 12u);
    EXPECT_FALSE(item.noGlow);
}
TEST_F(Win34ViewTest, TheStepAdvanceTipStacksWindow22OnceSoThatItsBackLeavesIt)
{
    Win34Ctrl::TipWindow22();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 22), 1);
    ui.Back();
    EXPECT_FALSE(ui.IsShown(22));
}
} // namespace Win34Testing
} // namespace Game
