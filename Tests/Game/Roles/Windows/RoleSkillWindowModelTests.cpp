// Window 131 without widgets: opening for a role, the header, the skill cells by level, cost and
// requirement, and the candidate cells and panel.

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/Windows/RoleSkillWindowModel.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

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
        PlayerData::Release();
        Mod4Sub23Ctrl::Release();
        FloatTextCtrl::Release();
        auto table = ConfigTables::TextTable::New();
        for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
                 {21453, u"MAX"}, {21455, u"At max"}, {21456, u"Needs {0}"}, {21474, u"Done"}, {210134, u"Up"}})
            table->Add(id, String::New(text));
        ConfigTables::SetTextTable(table);
        RoleRow row = NewRecord<RoleRow>();
        row.id = 1;
        row.type = 4;
        Ref<Array<RoleRow>> rows = Array<RoleRow>::New(1);
        (*rows)[0] = row;
        ConfigTables::FillRoleRows(rows);
        // The role (level 10) knows 101 and 102; 103 shares their group; 104 needs level 12.
        const RoleOptionRow opts[] = {SkillOption(1, 0, 1, 101, 1), SkillOption(2, 1, 1, 102, 1),
                                      SkillOption(3, 2, 1, 103, 1), SkillOption(4, 3, 2, 104, 12)};
        Ref<Array<RoleOptionRow>> optionRows = Array<RoleOptionRow>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*optionRows)[i] = opts[i];
        ConfigTables::FillRoleOptionRows(optionRows);
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = 1;
        r.level = 10;
        r.skills->Data()[0] = {101, 1};
        r.skills->Data()[1] = {102, 1};
        PlayerData::Instance()->SetRole(0, r, false);
        Ref<Array<BattleActionRow>> actions = Array<BattleActionRow>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            (*actions)[i] = NewRecord<BattleActionRow>();
            (*actions)[i].id = static_cast<uint16_t>(101 + i);
        }
        ConfigTables::FillBattleActionRows(actions);
    }
    void TearDown() override
    {
        NetManager::ResetForTests();
        ConfigTables::FillRoleOptionRows(nullptr);
        ConfigTables::SetTextTable(nullptr);
        FloatTextCtrl::Release();
        Mod4Sub23Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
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
} // namespace
} // namespace Game
