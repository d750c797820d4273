// Window 22's shared part on its widgets: the mode's panel and tab, the role strip with its
// arrows, the current role's summary and the panel refreshed for the role the strip shows.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/Inventory.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win22View.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "Tests/Support/GameUi/SpriteSources.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/Player/RecordingInventory.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

class RoleGrowthViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(1 + i * 10);
            (*rows)[i].grade = static_cast<uint8_t>(i);
        }
        ConfigTables::FillRoleRows(rows);
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        RoleTest::ListThreeRoles(); // roles 0, 2, 3 in the filter's order

        using ViewTest::Node;
        canvas = UITest::MakeCanvas("GrowthCanvas");
        Ref<GameObject> root = Node("Wn022RoleGrowth", canvas);
        view = root->AddComponent<RoleGrowthView>();
        ui.windows[22] = Ref<System::Object>(view.Get());
        view->nameText = Node("Name", root)->AddComponent<Text>();
        view->levelText = Node("Level", root)->AddComponent<Text>();
        view->statValues = GrowthTextArray::New(6);
        view->statLabels = GrowthTextArray::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            (*view->statValues)[i] = Node("Value", root)->AddComponent<Text>();
            (*view->statLabels)[i] = Node("Label", root)->AddComponent<Text>();
        }
        view->panelRoots = GrowthObjectArray::New(3);
        view->tabMarks = GrowthObjectArray::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*view->panelRoots)[i] = Node("Panel", root);
            (*view->tabMarks)[i] = Node("Tab", root);
        }
        view->sharedAreaA = Node("SharedA", root);
        view->sharedAreaB = Node("SharedB", root);
        view->stepOnlyArea = Node("StepOnly", root);
        view->resultRoot = Node("Result", root);
        view->roleStrip = ViewTest::MakeList(root, 300, 100, [](const Ref<GameObject>& line) {
            line->AddComponent<RoleStripCell>()->modelParent = ViewTest::Node("ModelParent", line);
        });
        view->Setup();
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        GameObjectPool::ResetAll();
        Tweening::Tweens::Update(100.0f);
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        RoleTest::ResetRoleState();
        ConfigTables::ResetForTests();
        SetSpriteSource(nullptr);
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level) { RoleTest::SetStepOneRole(index, roleId, level); }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    uint8_t RoleAt(int32_t position) { return RoleListFilter::Instance()->GetRoleIndexAt(static_cast<uint8_t>(position)); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<RoleGrowthView> view;
};

TEST_F(RoleGrowthViewTest, OpeningShowsTheModesPanelOnTheSelectedRoleWithItsSummary)
{
    const uint8_t second = RoleAt(1);
    RoleListFilter::Instance()->SetSelectedRole(second);
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_EQ(view->GetMode(), 1);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*view->panelRoots)[i]->get_activeSelf(), i == 1) << i;
        EXPECT_EQ((*view->tabMarks)[i]->get_activeSelf(), i == 1) << i;
    }
    EXPECT_TRUE(view->sharedAreaA->get_activeSelf());
    EXPECT_FALSE(view->stepOnlyArea->get_activeSelf());
    EXPECT_FALSE(view->resultRoot->get_activeSelf());
    EXPECT_EQ(view->GetCurrentRole(), second);
    EXPECT_EQ(view->StepPanel().role, second); // the step panel refreshed for it
    const RoleRecord record = PlayerData::Instance()->GetRole(second);
    EXPECT_EQ(TextOf(view->nameText), GameUtil::GetRoleName(record.roleId)->ToUtf8());
    EXPECT_EQ(TextOf(view->levelText), "Lv." + std::to_string(record.level));
    EXPECT_EQ(TextOf((*view->statLabels)[0]), GameUtil::GetStatName(9)->ToUtf8());
    // The role's model loads into the pool slot of the strip's position, under its cell's parent.
    const int32_t slot = view->roleStrip->GetFirstVisibleIndex() % 3;
    ASSERT_TRUE(Win22View::Instance()->slotObjects.slots[static_cast<size_t>(slot)]);
    EXPECT_TRUE(GameObjectPool::GetEntry(slot)->loading);

    // A mode outside 0-2 shows no panel and changes nothing else.
    view->ShowWithParams(System::Array<int32_t>::From({5, 0}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE((*view->panelRoots)[i]->get_activeSelf()) << i;
    EXPECT_EQ(view->GetCurrentRole(), second);
}

TEST_F(RoleGrowthViewTest, TheArrowsStopAtBothEndsAndTheStripsRoleBecomesTheCurrentOne)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(0));
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(0));
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(0));
    view->Previous(); // position 0 - 1 asks for 255: nothing
    EXPECT_FALSE(view->roleStrip->IsAnimating());
    Tweening::Tweens::Update(5.0f);
    view->CheckStripPosition();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(0));

    view->Next();
    Tweening::Tweens::Update(5.0f);
    view->OnStripMoved();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(1));
    view->CloseResult(); // refreshes the list for the filter's selected role
    EXPECT_FALSE(view->resultRoot->get_activeSelf());

    RoleListFilter::Instance()->SetSelectedRole(RoleAt(2));
    view->RefreshList();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(2));
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(2));
    view->Next(); // past the last: nothing
    Tweening::Tweens::Update(5.0f);
    view->CheckStripPosition();
    EXPECT_EQ(view->GetCurrentRole(), RoleAt(2));
}
// Once an arrow's slide ends, the window follows the strip: the summary, the panel and the model
// are the next role's, and the filter selects it; a strip that stays put changes nothing.
TEST_F(RoleGrowthViewTest, TheWindowFollowsTheStripWhenItComesToRest)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(0));
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    const auto frames = [&](int32_t n) {
        for (int32_t i = 0; i < n; ++i)
        {
            Tweening::Tweens::Update(0.05f);
            view->roleStrip->Update();
            view->OnStripMoved(); // the strip's scroll rect reports every move of its content
            view->Update();
        }
    };
    frames(3);
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(0));

    view->Next();
    frames(1); // still sliding: the window stays on the first role
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(0));
    frames(6);
    const uint8_t next = RoleAt(1);
    EXPECT_EQ(view->GetCurrentRole(), next);
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), next);
    EXPECT_EQ(view->LevelPanel().currentRole, next);
    EXPECT_EQ(TextOf(view->nameText), GameUtil::GetRoleName(PlayerData::Instance()->GetRole(next).roleId)->ToUtf8());
    const int32_t slot = view->roleStrip->GetFirstVisibleIndex() % 3;
    EXPECT_EQ(slot, 1);
    EXPECT_TRUE(GameObjectPool::GetEntry(slot)->loading) << "the next role's model loads";

    view->Previous();
    frames(8);
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(0));
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), RoleAt(0));

    // Two quick presses step twice: the second goes on from where the first slide goes.
    view->Next();
    view->Next();
    frames(10);
    EXPECT_EQ(view->LevelPanel().currentRole, RoleAt(2));
}

// The step panel (mode 1) on its widgets.
class RoleGrowthStepPanelTest : public RoleGrowthViewTest
{
protected:
    void SetUp() override
    {
        RoleGrowthViewTest::SetUp();
        RoleTest::UseTexts({{69510, u"Not started"}, {28057, u"Highest"}, {69502, u"Bronze"}, {9002, u"Second"}, {9154, u"Last"}});
        // Step 2 asks for a copy of the role, one item 7001 and nothing else; steps 153-154 end the
        // player's upper chain.
        Ref<System::Array<StepRow>> steps = System::Array<StepRow>::New(3);
        const uint8_t ids[3] = {2, 153, 154};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*steps)[i] = NewRecord<StepRow>();
            (*steps)[i].id = ids[i];
            (*steps)[i].tier = 2;
            (*steps)[i].nameTextId = 9000u + ids[i];
        }
        (*steps)[0].bonuses->Data()[0] = {1, 12};
        (*steps)[0].tags->Data()[0] = {0xFFFF, 1};
        (*steps)[0].tags->Data()[1] = {7001, 1};
        ConfigTables::FillStepRows(steps);
        PlayerData::Instance()->SetCurrency3(1000);

        using ViewTest::Node;
        Ref<GameObject> panel = (*view->panelRoots)[1];
        StepPanelWidgets& w = view->stepPanel;
        Ref<GameObject> advance = Node("Advance", panel);
        advance->AddComponent<ZorvoEngine::UI::Image>();
        w.advanceButton = advance->AddComponent<ZorvoEngine::UI::Button>();
        w.stepListButton = Node("StepList", panel)->AddComponent<ZorvoEngine::UI::Button>();
        w.currentTierText = Node("CurrentTier", panel)->AddComponent<Text>();
        w.currentStepText = Node("CurrentStep", panel)->AddComponent<Text>();
        w.nextStepText = Node("NextStep", panel)->AddComponent<Text>();
        w.nextTierText = Node("NextTier", panel)->AddComponent<Text>();
        w.nextTitleText = Node("NextTitle", panel)->AddComponent<Text>();
        w.bonusTexts = GrowthTextArray::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*w.bonusTexts)[i] = Node("Bonus", panel)->AddComponent<Text>();
        view->slotViews = System::Array<MaterialSlot>::New(4);
        for (int32_t j = 0; j < 4; ++j)
        {
            MaterialSlot& slot = (*view->slotViews)[j];
            Ref<GameObject> icon = Node("SlotIcon", panel);
            slot.icon = icon->AddComponent<ZorvoEngine::UI::Image>();
            icon->AddComponent<ZorvoEngine::UI::Button>();
            slot.qualityFrame = Node("Frame", panel)->AddComponent<ZorvoEngine::UI::Image>();
            slot.addMark = Node("Add", panel)->AddComponent<ZorvoEngine::UI::Image>();
            slot.countText = Node("Count", panel)->AddComponent<Text>();
            slot.nameText = Node("SlotName", panel)->AddComponent<Text>();
        }
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        RoleGrowthViewTest::TearDown();
    }
    static bool Enabled(const Ref<ZorvoEngine::Behaviour>& b) { return ZorvoEngine::BehaviourAPI::get_enabled(b); }
    const MaterialSlot& Slot(int32_t j) { return (*view->slotViews)[j]; }
};

TEST_F(RoleGrowthStepPanelTest, AnUnstartedRoleShowsItsNextStepAndMaterialsAndAPickedCopyEnablesTheAdvance)
{
    RoleListFilter::Instance()->SetSelectedRole(2); // not the player's own role, step 1, lower chain
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 2);
    const StepPanelWidgets& w = view->stepPanel;
    EXPECT_EQ(TextOf(w.currentTierText), "-");
    EXPECT_EQ(TextOf(w.currentStepText), "Not started");
    EXPECT_EQ(TextOf(w.nextStepText), "Second");
    EXPECT_EQ(TextOf(w.nextTierText), "Bronze");
    EXPECT_EQ(TextOf((*w.bonusTexts)[0]), GameUtil::GetStatName(1)->ToUtf8() + " 12");
    EXPECT_EQ(TextOf((*w.bonusTexts)[1]), "");
    // Slot 0: a copy of the role, not picked yet; slot 1: one item the bag lacks; 2-3: nothing asked.
    EXPECT_TRUE(Enabled(Ref<ZorvoEngine::Behaviour>(Slot(0).addMark.Get())));
    EXPECT_EQ(Slot(0).icon->get_color(), (ZorvoEngine::Color{153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1}));
    EXPECT_EQ(Slot(0).icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{65, 65}));
    EXPECT_EQ(TextOf(Slot(1).countText), "0/1");
    EXPECT_EQ(Slot(1).countText->get_color(), (ZorvoEngine::Color{225 / 255.0f, 75 / 255.0f, 75 / 255.0f, 1}));
    // A slot that asks for nothing is an empty place, no item of id 0.
    EXPECT_EQ(TextOf(Slot(2).countText), "");
    EXPECT_EQ(TextOf(Slot(2).nameText), "");
    EXPECT_EQ(Slot(2).icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{80, 80}));
    EXPECT_FALSE(w.advanceButton->get_interactable());
    // The copy and the item take taps (the item's shows its tip); the empty places take none.
    const auto tappable = [this](int32_t j) {
        return Enabled(Ref<ZorvoEngine::Behaviour>(Slot(j).icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>().Get()));
    };
    EXPECT_TRUE(tappable(0));
    EXPECT_TRUE(tappable(1));
    EXPECT_FALSE(tappable(2));
    EXPECT_FALSE(tappable(3));

    // The slot's click goes to the role picker for that slot; the stepping list opens window 24.
    ui.events.clear();
    Slot(0).icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke();
    ASSERT_GE(ui.events.size(), 2u);
    EXPECT_EQ(ui.events.back().id, 16);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{4, 2, 0}));
    w.stepListButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ui.events.back().id, 24);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{0, 1, 2}));

    // Back from the picker with role 3 in slot 0: the pick stays and fills the slot.
    RoleListFilter::Instance()->materialSlots[0] = 3;
    view->ShowWithParams(System::Array<int32_t>::From({1, 2}));
    EXPECT_FALSE(Enabled(Ref<ZorvoEngine::Behaviour>(Slot(0).addMark.Get())));
    EXPECT_EQ(Slot(0).icon->get_color(), (ZorvoEngine::Color{1, 1, 1, 1}));
    EXPECT_EQ(view->StepPanel().materialRoles[0], 3);
    EXPECT_FALSE(w.advanceButton->get_interactable()); // the item is still missing
    // A fresh opening clears the picks.
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    EXPECT_TRUE(Enabled(Ref<ZorvoEngine::Behaviour>(Slot(0).addMark.Get())));
}

TEST_F(RoleGrowthStepPanelTest, TheOwnRoleAtTheEndOfItsChainShowsPlaceholdersAndCannotAdvance)
{
    Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
    (*rows)[0] = ConfigTables::GetRoleRow(1);
    (*rows)[0].value5 = 1; // the upper chains: the own role's ends at 154
    ConfigTables::FillRoleRows(rows);
    RoleRecord lead = PlayerData::Instance()->GetRole(0);
    lead.step = 154;
    PlayerData::Instance()->SetRole(0, lead, false);
    RoleListFilter::Instance()->SetSelectedRole(0);
    view->ShowWithParams(System::Array<int32_t>::From({1, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 0);
    const StepPanelWidgets& w = view->stepPanel;
    EXPECT_EQ(TextOf(w.nextTitleText), "Highest");
    EXPECT_EQ(TextOf(w.nextStepText), "-");
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(TextOf((*w.bonusTexts)[i]), "-");
    for (int32_t j = 0; j < 4; ++j)
    {
        EXPECT_FALSE(Enabled(Ref<ZorvoEngine::Behaviour>(Slot(j).addMark.Get()))) << j;
        EXPECT_EQ(Slot(j).icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{80, 80}));
        EXPECT_EQ(TextOf(Slot(j).countText), "");
    }
    EXPECT_FALSE(w.advanceButton->get_interactable());
}
// The level-up panel (mode 0) on its widgets.
TEST_F(RoleGrowthViewTest, TheLevelPanelShowsCostsAndAffordabilityAndItsButtonsReachTheLevelUp)
{
    using ViewTest::Node;
    LevelPanelWidgets& w = view->levelPanel;
    Ref<GameObject> panel = (*view->panelRoots)[0];
    w.cost3Text = Node("Cost3", panel)->AddComponent<Text>();
    w.cost4Text = Node("Cost4", panel)->AddComponent<Text>();
    w.currency3Text = Node("Gold", panel)->AddComponent<Text>();
    w.levelControls = Node("Controls", panel);
    w.capNotice = Node("Cap", panel)->AddComponent<ZorvoEngine::UI::Image>();
    w.statusMark = Node("Status", panel);
    w.levelButtons = GrowthButtonArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<GameObject> button = Node("LevelButton", panel);
        button->AddComponent<ZorvoEngine::UI::Image>();
        (*w.levelButtons)[i] = button->AddComponent<ZorvoEngine::UI::Button>();
        Node("Label", button)->AddComponent<Text>();
    }
    w.holdTrigger = (*w.levelButtons)[0]->get_gameObject()->AddComponent<ZorvoEngine::UI::EventTrigger>();
    w.costIcons = GrowthImageArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*w.costIcons)[i] = Node("CostIcon", panel)->AddComponent<ZorvoEngine::UI::Image>();
    // The two resources' items and their icons: each cost shows its own.
    GameUiTest::TableSprites sprites;
    sprites.sprites["icon_903"] = UITest::MakeSprite(4, 4, ZorvoEngine::Rect::Make(0, 0, 4, 4));
    sprites.sprites["icon_901"] = UITest::MakeSprite(4, 4, ZorvoEngine::Rect::Make(0, 0, 4, 4));
    SetSpriteSource(&sprites);
    ItemRow resource3{}, resource4{};
    resource3.id = 3;
    resource3.iconNumber = 903;
    resource4.id = 16;
    resource4.iconNumber = 901;
    ConfigTables::BuildItemTable(System::Array<ItemRow>::From({resource3, resource4}));
    w.statTexts = GrowthTextArray::New(5);
    w.growthTexts = GrowthTextArray::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        (*w.statTexts)[i] = Node("Stat", panel)->AddComponent<Text>();
        (*w.growthTexts)[i] = Node("Growth", panel)->AddComponent<Text>();
    }
    // Role 3's row: base values and growth in tenths per level, attributes 1, 2, 4, 3, 5.
    Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
    (*rows)[0] = ConfigTables::GetRoleRow(21);
    (*rows)[0].baseAttrs = PrimaryAttrs{100, 200, 400, 300, 500};
    (*rows)[0].growthAttrs = PrimaryAttrs{20, 40, 0, 30, 15};
    ConfigTables::FillRoleRows(rows);

    // Role 3 (level 30) below the player's level 40: 30 x 10 = 300 of resource 3 against 1000.
    RoleListFilter::Instance()->levelDivisor = 10;
    PlayerData::Instance()->SetCurrency3(1000);
    RoleListFilter::Instance()->SetSelectedRole(3);
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 3);
    EXPECT_EQ(TextOf(w.cost3Text), "300");
    EXPECT_EQ(w.cost3Text->get_color(), (ZorvoEngine::Color{1, 232 / 255.0f, 193 / 255.0f, 1}));
    EXPECT_EQ(TextOf(w.currency3Text), "1000");
    EXPECT_TRUE((*w.levelButtons)[0]->get_interactable());
    EXPECT_TRUE(w.levelControls->get_activeSelf());
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(w.capNotice));
    EXPECT_EQ(w.holdTrigger->get_triggers()->get_Count(), 2);
    EXPECT_EQ((*w.costIcons)[0]->get_sprite(), sprites.sprites["icon_903"]) << "resource 3's cost";
    EXPECT_EQ((*w.costIcons)[1]->get_sprite(), sprites.sprites["icon_901"]) << "resource 4's cost";
    // Its values as the role window shows them (the role's detail: attack, defence, speed, ...), and
    // each one's growth at level 30: a tenth of the row's figure at 65 %.
    const RoleDetailRecord shown = PlayerData::Instance()->ComputeDetailWith(3, PlayerData::Instance()->GetRole(3));
    const int32_t order[5] = {1, 2, 4, 3, 5};
    const char* growth[5] = {"+1.3", "+2.6", "+0", "+2", "+1"};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(TextOf((*w.statTexts)[i]), std::to_string(static_cast<uint16_t>(RoleCalc::DetailValue(shown, order[i])))) << i;
        EXPECT_EQ(TextOf((*w.growthTexts)[i]), growth[i]) << i;
    }

    // A tap (pointer down, then up) asks entry 132 for one level; button 1 asks for the most.
    ReplySink::Take();
    w.holdTrigger->Dispatch(2, nullptr);
    w.holdTrigger->Dispatch(3, nullptr);
    (*w.levelButtons)[1]->get_clickEvent()->Invoke();
    const std::vector<ReplyCall> calls = ReplySink::Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ToString(), "Mod3Sub30Ctrl.QueryOne(132, true, 3)");
    EXPECT_EQ(calls[1].ToString(), "Mod3Sub30Ctrl.QueryOne(132, true, 3)");

    // Short of resource 3: the cost turns red and both buttons are greyed; a tap on either sends
    // nothing (it says what is short).
    PlayerData::Instance()->SetCurrency3(299);
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    EXPECT_EQ(w.cost3Text->get_color(), (ZorvoEngine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(view->LevelPanel().cost3Short);
    EXPECT_FALSE(view->LevelPanel().buttonsInteractable);
    ReplySink::Take();
    w.holdTrigger->Dispatch(2, nullptr);
    w.holdTrigger->Dispatch(3, nullptr);
    (*w.levelButtons)[1]->get_clickEvent()->Invoke();
    EXPECT_TRUE(ReplySink::LinesOf("Mod3Sub30Ctrl").empty());
    EXPECT_EQ(w.holdTrigger->get_triggers()->get_Count(), 2); // wired once
}
// The star panel (mode 2) on its widgets. Role 2 (row 11, grade 1) is at star 2; role 4 is a free
// copy of it at star 4, above its grade + 1.
class RoleGrowthStarPanelTest : public RoleGrowthViewTest
{
protected:
    void SetUp() override
    {
        RoleGrowthViewTest::SetUp();
        RoleTest::UseTexts({{69745, u"Sure?"}, {69746, u"A high star is given up"}, {21582, u"{0} reached star {1}"},
                            {21603, u"No new action"}, {980068, u"Failed"}, {21604, u"No copies"}, {11, u"Guard"}, {21, u"Archer"},
                            {9300, u"Volley"}});
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = ConfigTables::GetRoleRow(static_cast<uint16_t>(1 + i * 10));
            (*rows)[i].nameTextId = static_cast<uint32_t>((*rows)[i].id);
            (*rows)[i].baseAttrs = PrimaryAttrs{100, 200, 400, 300, 500}; // attributes 1, 2, 4, 3, 5
        }
        ConfigTables::FillRoleRows(rows);
        // Keys 3 and 4: stars 2 -> 3 (a copy, two of item 7001) and 3 -> 4 (nothing); key 102 the
        // player's own character at star 1 (items only).
        auto star = [](uint8_t key, std::initializer_list<ValueTag> costs) {
            RankRow r = NewRecord<RankRow>();
            r.rank = key;
            r.percent = static_cast<uint16_t>(key == 2 ? 150 : 200); // the primary multiplier
            GameTest::FillFront(r.costs, costs);
            return r;
        };
        const std::vector<RankRow> stars = {star(2, {}), star(3, {{0xFFFF, 1}, {7001, 2}}), star(4, {}), star(102, {{7001, 5}})};
        Ref<System::Array<RankRow>> starRows = System::Array<RankRow>::New(static_cast<int32_t>(stars.size()));
        std::copy(stars.begin(), stars.end(), starRows->begin());
        ConfigTables::FillRankRows(starRows);
        BattleActionRow action = NewRecord<BattleActionRow>();
        action.id = 300;
        action.nameTextId = 9300;
        ConfigTables::FillBattleActionRows(System::Array<BattleActionRow>::From({action}));
        SetStar(2, 2);
        SetRole(4, 11, 5);
        SetStar(4, 4);
        RoleListFilter::Instance()->Build(0, 0, 0, 0);
        Inventory::Install(bag);

        using ViewTest::Node;
        Ref<GameObject> panel = (*view->panelRoots)[2];
        StarPanelWidgets& w = view->starPanel;
        Ref<GameObject> advance = Node("Advance", panel);
        advance->AddComponent<ZorvoEngine::UI::Image>();
        w.advanceButton = advance->AddComponent<ZorvoEngine::UI::Button>();
        w.currentStarImage = Node("Star", panel)->AddComponent<ZorvoEngine::UI::Image>();
        w.nextStarImage = Node("NextStar", panel)->AddComponent<ZorvoEngine::UI::Image>();
        w.currentStatTexts = GrowthTextArray::New(5);
        w.nextStatTexts = GrowthTextArray::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            (*w.currentStatTexts)[i] = Node("Stat", panel)->AddComponent<Text>();
            (*w.nextStatTexts)[i] = Node("NextStat", panel)->AddComponent<Text>();
        }
        w.skillArea = Node("SkillArea", panel);
        w.skillIcon = Node("SkillIcon", w.skillArea)->AddComponent<ZorvoEngine::UI::Image>();
        w.skillNameText = Node("SkillName", w.skillArea)->AddComponent<Text>();
        w.skillDescText = Node("SkillDesc", panel)->AddComponent<Text>();
        w.requirementArea = Node("Requirements", panel);
        w.mainCharacterNote = Node("OwnNote", panel)->AddComponent<ZorvoEngine::UI::Image>();
        w.costText = Node("Cost", panel)->AddComponent<Text>();
        view->resultText = Node("ResultText", view->resultRoot)->AddComponent<Text>();
        view->slotViews = System::Array<MaterialSlot>::New(4);
        for (int32_t j = 0; j < 4; ++j)
        {
            MaterialSlot& slot = (*view->slotViews)[j];
            Ref<GameObject> icon = Node("SlotIcon", w.requirementArea);
            slot.icon = icon->AddComponent<ZorvoEngine::UI::Image>();
            icon->AddComponent<ZorvoEngine::UI::Button>();
            slot.qualityFrame = Node("Frame", w.requirementArea)->AddComponent<ZorvoEngine::UI::Image>();
            slot.addMark = Node("Add", w.requirementArea)->AddComponent<ZorvoEngine::UI::Image>();
            slot.countText = Node("Count", w.requirementArea)->AddComponent<Text>();
            slot.nameText = Node("SlotName", w.requirementArea)->AddComponent<Text>();
            slot.candidateMark = Node("Candidates", w.requirementArea);
            slot.starBadge = Node("StarBadge", w.requirementArea)->AddComponent<ZorvoEngine::UI::Image>();
        }
    }
    void TearDown() override
    {
        Inventory::Install(nullptr);
        ConfigTables::SetTextTable(nullptr);
        RoleGrowthViewTest::TearDown();
    }
    static void SetStar(uint8_t index, uint8_t star)
    {
        RoleRecord r = PlayerData::Instance()->GetRole(index);
        r.rank = star;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    static bool Enabled(const Ref<ZorvoEngine::Behaviour>& b) { return ZorvoEngine::BehaviourAPI::get_enabled(b); }
    static bool Enabled(const Ref<ZorvoEngine::UI::Image>& b) { return Enabled(Ref<ZorvoEngine::Behaviour>(b.Get())); }
    const MaterialSlot& Slot(int32_t j) { return (*view->slotViews)[j]; }
    void ClickSlot(int32_t j) { Slot(j).icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke(); }
    std::vector<std::string> Calls() { return ReplySink::TakeLines(); }

    std::shared_ptr<TestSupport::RecordingInventory> bag = std::make_shared<TestSupport::RecordingInventory>();
};

TEST_F(RoleGrowthStarPanelTest, ACopyAndItemsEnableTheAdvanceWhichAsksForAHighStarMaterialAndSendsTheRoleAndItsMaterials)
{
    RoleListFilter::Instance()->SetSelectedRole(2);
    ReplySink::Take();
    view->ShowWithParams(System::Array<int32_t>::From({2, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 2);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Mod3Sub30Ctrl.QueryMany([112, 113, 114, 115, 116, 117], false, null)"});
    // The counters come with the query's answer; the price is the current star's (entry 113).
    RoleStarAdvance& m = view->StarPanel();
    m.entryCounters = {100, 250, 400, 0, 0, 0};
    view->RefreshList();
    const StarPanelWidgets& w = view->starPanel;
    EXPECT_EQ(TextOf(w.costText), "250");
    // Five base values in the stored order (attributes 1, 2, 4, 3, 5): x1.5 at star 2, x2 at star 3.
    const char* now[5] = {"150", "300", "600", "450", "750"};
    const char* then[5] = {"200", "400", "800", "600", "1000"};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(TextOf((*w.currentStatTexts)[i]), now[i]) << i;
        EXPECT_EQ(TextOf((*w.nextStatTexts)[i]), then[i]) << i;
    }
    // Slot 0 asks for a copy (role 4 is free), slot 1 for two of item 7001, slots 2-3 for nothing.
    EXPECT_TRUE(Enabled(Slot(0).addMark));
    EXPECT_TRUE(Slot(0).candidateMark->get_activeSelf());
    EXPECT_EQ(TextOf(Slot(0).nameText), "Guard");
    EXPECT_EQ(Slot(0).icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{65, 65}));
    EXPECT_EQ(TextOf(Slot(1).countText), "0/2");
    EXPECT_EQ(TextOf(Slot(2).countText), "");
    EXPECT_EQ(Slot(2).icon->get_rectTransform()->get_sizeDelta(), (ZorvoEngine::Vector2{70, 70}));
    EXPECT_EQ(m.satisfiedCount, 2);
    EXPECT_FALSE(w.advanceButton->get_interactable());
    EXPECT_TRUE(w.requirementArea->get_activeSelf());
    EXPECT_FALSE(w.mainCharacterNote->get_gameObject()->get_activeSelf());

    // The copy slot opens the role list on the role's other copies; the pick goes back to window 22.
    ui.events.clear();
    ClickSlot(0);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events.back().id, 16);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{6, 2, 0}));
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 1);
    RoleListFilter::Instance()->SetMaterialSlot(4, 0);
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 4) << "the full list again";
    bag->intAnswer = 2;
    view->ShowWithParams(System::Array<int32_t>::From({2, 0})); // back from the picker: the pick stays
    EXPECT_FALSE(Enabled(Slot(0).addMark));
    EXPECT_TRUE(Enabled(Slot(0).starBadge));
    EXPECT_FALSE(Slot(0).candidateMark->get_activeSelf());
    EXPECT_TRUE(w.advanceButton->get_interactable());

    // Role 4 is at star 4 above its grade + 1: the advance asks first, then queries entry 113 afresh.
    ReplySink::Take();
    ui.dialogs.clear(); // the disconnect notices of the queries sent with no server connected
    w.advanceButton->get_clickEvent()->Invoke();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Sure?");
    EXPECT_TRUE(Calls().empty());
    ui.dialogs[0].onButton();
    EXPECT_EQ(Calls(), std::vector<std::string>{"Mod3Sub30Ctrl.QueryOne(113, true, 0)"});
    m.OnEntryQueried(false, System::Array<uint8_t>::From({113}));
    EXPECT_TRUE(Calls().empty()) << "a failed query sends nothing";
    m.OnEntryQueried(true, System::Array<uint8_t>::From({113}));
    EXPECT_EQ(Calls(), std::vector<std::string>{"Mod3Sub30Ctrl.Use(113, [2, 4, 255, 255, 255], 1)"});

    m.OnAdvanceDone(false);
    ui.DropMessages(Mod3Sub30Ctrl::kNoPriceNotice); // uses with no price, no server here
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Failed");
    EXPECT_EQ(PlayerData::Instance()->GetRole(2).rank, 2);
    GameObjectPool::ResetAll();
    ViewTest::Node("ResultModel", view->resultRoot);
    m.OnAdvanceDone(true);
    EXPECT_EQ(PlayerData::Instance()->GetRole(2).rank, 3);
    EXPECT_TRUE(view->resultRoot->get_activeSelf());
    EXPECT_TRUE(GameObjectPool::GetEntry(RoleGrowthView::kResultModelSlot)->loading) << "the role's model loads for the result";
    CoroutineMgr::StopAll();
    GameObjectPool::ResetAll();
    EXPECT_EQ(TextOf(view->resultText), "Guard reached star 3");
    EXPECT_FALSE(w.skillArea->get_activeSelf());
    EXPECT_EQ(TextOf(w.skillDescText), "No new action");
    EXPECT_EQ(RoleListFilter::Instance()->materialSlots, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(TextOf(w.costText), "400") << "star 3's price";
}

TEST_F(RoleGrowthStarPanelTest, TheOwnCharacterOwesNoItemsStarSevenSendsNothingAndStarsFourToSixShowTheirAction)
{
    // The player's own character (row 1 at index 0) at star 1: its item is a placeholder.
    SetStar(0, 1);
    RoleListFilter::Instance()->SetSelectedRole(0);
    view->ShowWithParams(System::Array<int32_t>::From({2, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 0);
    const StarPanelWidgets& w = view->starPanel;
    EXPECT_EQ(view->StarPanel().satisfiedCount, 4);
    EXPECT_TRUE(w.advanceButton->get_interactable());
    EXPECT_FALSE(w.requirementArea->get_activeSelf());
    EXPECT_TRUE(w.mainCharacterNote->get_gameObject()->get_activeSelf());

    // Role 3 at star 7: placeholders, the next star is the same, the price stays, nothing is sent.
    SetStar(3, 7);
    w.costText->set_text(System::String::New(u"earlier"));
    RoleListFilter::Instance()->SetSelectedRole(3);
    view->ShowWithParams(System::Array<int32_t>::From({2, 0}));
    ASSERT_EQ(view->GetCurrentRole(), 3);
    EXPECT_EQ(view->StarPanel().nextStar, 7);
    EXPECT_EQ(TextOf(w.costText), "earlier");
    EXPECT_TRUE(w.advanceButton->get_interactable());
    ReplySink::Take();
    ui.dialogs.clear(); // the disconnect notice of the show's query, sent with no server connected
    w.advanceButton->get_clickEvent()->Invoke();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_TRUE(Calls().empty());

    // At star 2 role 3 needs a copy it does not have: the slot's click says so and opens nothing.
    SetStar(3, 2);
    view->ShowWithParams(System::Array<int32_t>::From({2, 0}));
    EXPECT_FALSE(Slot(0).candidateMark->get_activeSelf());
    ui.events.clear();
    ClickSlot(0);
    EXPECT_TRUE(ui.events.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No copies");
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 4) << "the full list again";

    // A new star 4 shows the action of entry 2 of the role's actions.
    SetStar(3, 3);
    RoleRecord r = PlayerData::Instance()->GetRole(3);
    r.skills->Data()[2] = {300, 1};
    PlayerData::Instance()->SetRole(3, r, false);
    view->ShowWithParams(System::Array<int32_t>::From({2, 0}));
    view->StarPanel().OnAdvanceDone(true);
    EXPECT_EQ(PlayerData::Instance()->GetRole(3).rank, 4);
    EXPECT_TRUE(w.skillArea->get_activeSelf());
    EXPECT_EQ(TextOf(w.skillNameText), "Volley");
    EXPECT_EQ(TextOf(view->resultText), "Archer reached star 4");
}
} // namespace
} // namespace Game
