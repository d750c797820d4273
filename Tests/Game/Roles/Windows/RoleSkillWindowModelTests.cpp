// Window 131 without widgets: opening for a role, the header, the skill cells by level, cost and
// requirement, and the candidate cells and panel.

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/Windows/Mod4Sub23View.h"
#include "Game/Roles/Windows/RoleSkillWindowModel.h"
#include "Game/Scene/EffectManager.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;
using System::String;

RoleOptionRow SkillOption(uint16_t id, uint8_t counter, uint8_t group, uint16_t action, uint16_t required)
{
    RoleOptionRow r = NewRecord<RoleOptionRow>();
    r.id = id;
    r.counterIndex = counter;
    r.group = group;
    r.actionId = action;
    r.requiredLevel = required;
    r.maxLevel = 3;
    r.roleType = 4;
    r.levelCosts->Data()[0] = 10;
    r.levelCosts->Data()[1] = 500;
    return r;
}

class RoleSkillWindowModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        NetManager::ResetForTests();
        RoleTest::ResetRoleState();
        RoleTest::UseTexts({{21453, u"MAX"}, {21455, u"At max"}, {21456, u"Needs {0}"}, {21474, u"Done"}, {210134, u"Up"}});
        // The role (level 10) knows 101 and 102; 103 shares their group; 104 needs level 12.
        RoleTest::FillOptionRole({SkillOption(1, 0, 1, 101, 1), SkillOption(2, 1, 1, 102, 1),
                                  SkillOption(3, 2, 1, 103, 1), SkillOption(4, 3, 2, 104, 12)},
                                 {{101, 1}, {102, 1}});
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        ConfigTables::FillRoleOptionRows(nullptr);
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
    }
    RecordingGameUi ui;
};

TEST_F(RoleSkillWindowModelTest, OpeningSelectsTheRoleOrGoesBackAndCellsShowLevelCostOrRequirement)
{
    RoleSkillWindowModel window;
    window.OnParams({1, 2});
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 1);
    window.OnParams({5}); // an empty role
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBack, 0), 2);

    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    ctrl->counters[0] = 3; // 101 at its max level
    ctrl->counters[1] = 2;
    ctrl->countersLoaded = true;
    window.OnParams({0x100}); // the low byte: role 0
    EXPECT_EQ(window.skillListCount, 4);
    // Selecting a cell refreshes the shown window through the controller.
    ui.shown.insert(131);
    const int32_t refreshes = window.refreshes;
    window.FillCell(0, false).onSelect();
    EXPECT_EQ(window.refreshes, refreshes + 1);
    EXPECT_TRUE(window.replaceShown); // 101 is known and 103 can replace it
    EXPECT_EQ(window.headerLevelText->ToUtf8(), "MAX");

    const SkillCellState max = window.FillCell(0, false);
    EXPECT_TRUE(max.selectedMark);
    EXPECT_EQ(max.levelText->ToUtf8(), "MAX");
    EXPECT_EQ(max.noteText->ToUtf8(), "At max");
    EXPECT_EQ(max.buttonLabel->ToUtf8(), "Done");
    EXPECT_FALSE(max.actionInteractable);
    EXPECT_FALSE(max.costShown);

    const SkillCellState costly = window.FillCell(1, false); // level 2 -> cost 500, none of resource 26
    EXPECT_TRUE(costly.costShown);
    EXPECT_EQ(costly.cost, 500);
    EXPECT_TRUE(costly.costRed);
    EXPECT_TRUE(costly.actionInteractable); // refused by the controller, not by the cell
    EXPECT_EQ(costly.levelText->ToUtf8(), "2");
    EXPECT_FALSE(costly.backCream);

    const SkillCellState unknown = window.FillCell(2, false);
    EXPECT_TRUE(unknown.backCream);
    EXPECT_FALSE(unknown.known);

    const SkillCellState locked = window.FillCell(3, false); // needs level 12
    EXPECT_TRUE(locked.requirementShown);
    EXPECT_FALSE(locked.costShown);
    EXPECT_FALSE(locked.actionShown);
    EXPECT_EQ(locked.noteText->ToUtf8(), "Needs 12");
    EXPECT_FALSE(window.FillCell(4, false).rootShown);
}

TEST_F(RoleSkillWindowModelTest, CandidatesOpenOnlyWhenThereAreAnyAndTheirCellsAreBoundedByThem)
{
    RoleSkillWindowModel window;
    window.OnParams({0});
    window.OpenCandidates(); // nothing selected yet: no candidates
    EXPECT_FALSE(window.candidatePanelShown);
    Mod4Sub23Ctrl::Instance()->SelectOption(0, false);
    ASSERT_EQ(Mod4Sub23Ctrl::Instance()->GetCandidateCount(), 1);
    window.OpenCandidates();
    EXPECT_TRUE(window.candidatePanelShown);
    EXPECT_EQ(window.candidateListCount, 1);
    const SkillCellState candidate = window.FillCell(0, true);
    EXPECT_EQ(candidate.skillId, 103);
    EXPECT_TRUE(candidate.actionShown);
    EXPECT_FALSE(window.FillCell(1, true).rootShown);
    window.CloseCandidates();
    EXPECT_FALSE(window.candidatePanelShown);

    Mod4Sub23Ctrl::Instance()->SelectOption(3, false); // 104: the role's level is below it
    window.Refresh(false);
    EXPECT_FALSE(window.replaceShown);
    window.OpenCandidates();
    EXPECT_FALSE(window.candidatePanelShown);
}
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;

// The window on its widgets: two lists of SkillSlotCells, the header and the candidate panel.
class Mod4Sub23ViewTest : public RoleSkillWindowModelTest
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        RoleSkillWindowModelTest::SetUp();
        EffectManager::ResetForTests();
        sprites.known = {Mod4Sub23View::kButtonEnabled, Mod4Sub23View::kButtonDisabled};
        canvas = UITest::MakeCanvas("SkillCanvas");
        Ref<GameObject> root = ViewTest::Node("Wn131RoleSkill", canvas);
        view = root->AddComponent<Mod4Sub23View>();
        ui.windows[131] = Ref<System::Object>(view.Get());
        ui.shown.insert(131);
        view->resourceText = ViewTest::Node("Resource", root)->AddComponent<Text>();
        view->headerNameText = ViewTest::Node("Name", root)->AddComponent<Text>();
        view->headerLevelText = ViewTest::Node("Level", root)->AddComponent<Text>();
        view->replaceButton = ViewTest::Node("Replace", root)->AddComponent<ZorvoEngine::UI::Button>();
        view->candidatePanel = ViewTest::Node("Candidates", root);
        view->skillList = ViewTest::MakeList(root, 400, 100, [](const Ref<GameObject>& line) { AddCell(line, 0); });
        view->candidateList =
            ViewTest::MakeList(view->candidatePanel, 200, 100, [](const Ref<GameObject>& line) { AddCell(line, 1); });
        view->Setup();
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        EffectManager::ResetForTests();
        RoleSkillWindowModelTest::TearDown();
    }
    static void AddCell(const Ref<GameObject>& line, int32_t mode)
    {
        Ref<SkillSlotCell> c = line->AddComponent<SkillSlotCell>();
        c->mode = mode;
        c->root = line;
        c->backTint = line->AddComponent<ZorvoEngine::UI::Image>();
        c->icon = ViewTest::Node("Icon", line)->AddComponent<ZorvoEngine::UI::Image>();
        c->levelText = ViewTest::Node("Level", line)->AddComponent<Text>();
        c->nameText = ViewTest::Node("Name", line)->AddComponent<Text>();
        c->costGroup = ViewTest::Node("Cost", line);
        c->costText = ViewTest::Node("Value", c->costGroup)->AddComponent<Text>();
        c->requirementGroup = ViewTest::Node("Requirement", line);
        c->noteText = ViewTest::Node("Note", line)->AddComponent<Text>();
        c->actionButton = ViewTest::Node("Action", line)->AddComponent<ZorvoEngine::UI::Button>();
        c->buttonImage = c->actionButton->get_gameObject()->AddComponent<ZorvoEngine::UI::Image>();
        c->buttonLabel = ViewTest::Node("Label", c->actionButton->get_gameObject())->AddComponent<Text>();
        c->buttonLabelShadow = c->buttonLabel->get_gameObject()->AddComponent<ZorvoEngine::UI::Shadow>();
        c->selectButton = ViewTest::Node("Select", line)->AddComponent<ZorvoEngine::UI::Button>();
        c->selectedMark = ViewTest::Node("Selected", line);
        c->knownMark = ViewTest::Node("Known", line);
    }
    Ref<SkillSlotCell> Cell(int32_t row) { return ViewTest::CellShowing<SkillSlotCell>(view->skillList, row); }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    static bool Shown(const Ref<GameObject>& go) { return go->get_activeSelf(); }
    static ZorvoEngine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

    RecordingSprites sprites;
    Ref<GameObject> canvas;
    Ref<Mod4Sub23View> view;
};

TEST_F(Mod4Sub23ViewTest, CellsShowMaxLevelCostAndRequirementOnTheirWidgets)
{
    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    ctrl->counters[0] = 3; // 101 at its max level
    ctrl->counters[1] = 2;
    ctrl->countersLoaded = true;
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    EXPECT_EQ(view->skillList->GetSource()->count, 4);
    EXPECT_FALSE(Shown(view->candidatePanel));

    Ref<SkillSlotCell> max = Cell(0);
    ASSERT_TRUE(max.Get());
    max->selectButton->get_clickEvent()->Invoke(); // the window redraws for the selected option
    EXPECT_EQ(TextOf(view->headerLevelText), "MAX");
    EXPECT_TRUE(Shown(view->replaceButton->get_gameObject())); // 103 can replace 101
    max = Cell(0);
    EXPECT_EQ(TextOf(max->levelText), "MAX");
    EXPECT_EQ(TextOf(max->noteText), "At max");
    EXPECT_EQ(TextOf(max->buttonLabel), "Done");
    EXPECT_EQ(max->buttonLabel->get_color(), Rgb(245, 245, 245));
    EXPECT_EQ(max->buttonLabelShadow->get_effectColor(), Rgb(46, 46, 46));
    // The button sprites asked for: disabled for the first cell, enabled for the second.
    std::vector<std::string> buttons;
    for (const std::string& name : sprites.asked)
        if (name == Mod4Sub23View::kButtonEnabled || name == Mod4Sub23View::kButtonDisabled)
            buttons.push_back(name);
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], Mod4Sub23View::kButtonDisabled);
    EXPECT_EQ(buttons[1], Mod4Sub23View::kButtonEnabled);
    EXPECT_FALSE(max->actionButton->get_interactable());
    EXPECT_FALSE(Shown(max->costGroup));
    EXPECT_TRUE(Shown(max->selectedMark));
    EXPECT_TRUE(Shown(max->knownMark));

    Ref<SkillSlotCell> costly = Cell(1); // level 2: costs 500, the player has none
    ASSERT_TRUE(costly.Get());
    EXPECT_TRUE(Shown(costly->costGroup));
    EXPECT_EQ(TextOf(costly->costText), "500");
    EXPECT_EQ(costly->costText->get_color(), Rgb(178, 14, 14));
    EXPECT_TRUE(costly->actionButton->get_interactable());
    EXPECT_EQ(TextOf(costly->buttonLabel), "Up");
    EXPECT_EQ(costly->buttonLabel->get_color(), Rgb(255, 232, 193));
    EXPECT_EQ(costly->buttonLabelShadow->get_effectColor(), Rgb(64, 32, 10));
    EXPECT_FALSE(Shown(costly->noteText->get_gameObject()));
    EXPECT_FALSE(Shown(costly->selectedMark));
    EXPECT_EQ(costly->backTint->get_color(), Rgb(255, 255, 255));
    EXPECT_EQ(Cell(2)->backTint->get_color(), Rgb(255, 232, 193)); // not known

    Ref<SkillSlotCell> locked = Cell(3);
    ASSERT_TRUE(locked.Get());
    EXPECT_TRUE(Shown(locked->requirementGroup));
    EXPECT_FALSE(Shown(locked->costGroup));
    EXPECT_FALSE(Shown(locked->actionButton->get_gameObject()));
    EXPECT_EQ(TextOf(locked->noteText), "Needs 12");

    // The select button picks the option and the window redraws: the mark moves, the header
    // follows and the skill without candidates hides the replace button.
    locked->selectButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl->GetSelectedOption(), 3);
    EXPECT_TRUE(Shown(Cell(3)->selectedMark));
    EXPECT_FALSE(Shown(Cell(0)->selectedMark));
    EXPECT_FALSE(Shown(view->replaceButton->get_gameObject()));
    view->OpenCandidates();
    EXPECT_FALSE(Shown(view->candidatePanel));
}

TEST_F(Mod4Sub23ViewTest, CandidatesFillTheirPanelAndAnUpgradedSkillPlaysItsEffect)
{
    view->ShowWithParams(System::Array<int32_t>::From({0}));
    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    ctrl->SelectOption(0, true);
    view->OpenCandidates();
    EXPECT_TRUE(Shown(view->candidatePanel));
    EXPECT_EQ(view->candidateList->GetSource()->count, 1);
    Ref<SkillSlotCell> candidate = ViewTest::CellShowing<SkillSlotCell>(view->candidateList, 0);
    ASSERT_TRUE(candidate.Get());
    EXPECT_EQ(candidate->GetSkillId(), 103);
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(candidate->selectButton.Get())));
    EXPECT_FALSE(Shown(candidate->costGroup));
    EXPECT_TRUE(Shown(candidate->actionButton->get_gameObject()));
    view->CloseCandidates();
    EXPECT_FALSE(Shown(view->candidatePanel));

    // A skill whose upgrade was just answered: effect 10 under its icon.
    ctrl->pendingActions = {102};
    view->Refresh(false);
    Ref<SkillSlotCell> upgraded = Cell(1);
    ASSERT_TRUE(upgraded.Get());
    ASSERT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{0, Mod4Sub23View::kUpgradeEffect}}));
    EXPECT_EQ(spawns.records[0]->parent.Get(), upgraded->icon->get_transform().Get());
    EXPECT_EQ(spawns.records[0]->layer, 5) << "kind 0 always plays on layer 5";
    EXPECT_TRUE(ctrl->pendingActions.empty());
    view->Refresh(false); // taken once
    EXPECT_EQ(spawns.keys.size(), 1u);
}
} // namespace
} // namespace Game
