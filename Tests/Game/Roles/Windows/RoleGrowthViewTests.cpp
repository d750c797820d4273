// Window 22's shared part on its widgets: the mode's panel and tab, the role strip with its
// arrows, the current role's summary and the panel refreshed for the role the strip shows.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win22View.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "Tests/Game/Roles/Windows/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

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
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        RoleListFilter::Release();
        ReplySink::ResetSeams();
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(1 + i * 10);
            (*rows)[i].grade = static_cast<uint8_t>(i);
        }
        ConfigTables::FillRoleRows(rows);
        Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
        (*levels)[0] = NewRecord<LevelRow>();
        (*levels)[0].level = 20;
        ConfigTables::BuildLevelTable(levels);
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData::Instance()->SetRoleCapacity(10);
        SetRole(0, 1, 40);
        SetRole(2, 11, 20);
        SetRole(3, 21, 30);
        RoleListFilter::Instance()->Build(0, 0, 0, 0); // roles 0, 2, 3 in the filter's order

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
        Tweening::Tweens::Update(100.0f);
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ReplySink::ResetSeams();
        RoleListFilter::Release();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        ConfigTables::ResetForTests();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = level;
        r.step = 1;
        PlayerData::Instance()->SetRole(index, r, false);
    }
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
// The step panel (mode 1) on its widgets.
class RoleGrowthStepPanelTest : public RoleGrowthViewTest
{
protected:
    void SetUp() override
    {
        RoleGrowthViewTest::SetUp();
        auto table = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {69510, u"Not started"}, {28057, u"Highest"}, {69502, u"Bronze"}, {9002, u"Second"}, {9154, u"Last"}})
            table->Add(id, System::String::New(text));
        ConfigTables::SetTextTable(table);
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
    EXPECT_EQ(TextOf(Slot(2).countText), "0/0");
    EXPECT_FALSE(w.advanceButton->get_interactable());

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

    // A tap (pointer down, then up) asks entry 132 for one level; button 1 asks for the most.
    ReplySink::Take();
    w.holdTrigger->Dispatch(2, nullptr);
    w.holdTrigger->Dispatch(3, nullptr);
    (*w.levelButtons)[1]->get_clickEvent()->Invoke();
    const std::vector<ReplyCall> calls = ReplySink::Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ToString(), "Mod3Sub30Ctrl.QueryOne(132, true, 3)");
    EXPECT_EQ(calls[1].ToString(), "Mod3Sub30Ctrl.QueryOne(132, true, 3)");

    // Short of resource 3: the cost turns red and both buttons stop.
    PlayerData::Instance()->SetCurrency3(299);
    view->ShowWithParams(System::Array<int32_t>::From({0, 0}));
    EXPECT_EQ(w.cost3Text->get_color(), (ZorvoEngine::Color{1, 0, 0, 1}));
    EXPECT_FALSE((*w.levelButtons)[1]->get_interactable());
    EXPECT_EQ(w.holdTrigger->get_triggers()->get_Count(), 2); // wired once
}
} // namespace
} // namespace Game
