// The feature entries: their table, the hints of the level-up and step-advance features, and
// opening a feature with its role list prepared.

#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;
using Event = RecordingGameUi::WindowEvent;

class Win33Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        RoleTest::ResetRoleState();
        PlayerData::Instance()->SetRoleCapacity(100);
    }
    void TearDown() override
    {
        RoleTest::ResetRoleState();
    }
    static void Role(int32_t index, uint16_t id, uint16_t level)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = id;
        r.level = level;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    RecordingGameUi ui;
};

TEST_F(Win33Test, TheTableGivesLevelsAndHints)
{
    Win33Ctrl* c = Win33Ctrl::Instance();
    EXPECT_EQ(c->GetFeatureEntries()[3].textId, Win33Ctrl::kSkillTree);
    EXPECT_EQ(c->GetRequiredLevel(Win33Ctrl::kStepAdvance), 9);
    EXPECT_EQ(c->GetRequiredLevel(12345), 0);
    c->SetHint(Win33Ctrl::kTraining, true);
    EXPECT_TRUE(c->GetFeatureEntries()[4].hasHint);
    c->ResetEntryChecks();
    EXPECT_FALSE(c->GetFeatureEntries()[4].hasHint);

    // Level 8: no step hint whatever the roles; level 9 with currency 1000 neither.
    Role(0, 1, 8);
    PlayerData::Instance()->SetCurrency3(5000);
    EXPECT_FALSE(c->HasHint(Win33Ctrl::kStepAdvance));
    Role(0, 1, 9);
    PlayerData::Instance()->SetCurrency3(1000);
    EXPECT_FALSE(c->HasHint(Win33Ctrl::kStepAdvance));
    EXPECT_FALSE(c->HasHint(Win33Ctrl::kOptions));
}

TEST_F(Win33Test, OpeningAFeaturePreparesTheRoleList)
{
    Win33Ctrl* c = Win33Ctrl::Instance();
    auto texts = ConfigTables::TextTable::New();
    texts->Add(Win33Ctrl::kNoRolesText, String::New("No generals yet"));
    ConfigTables::SetTextTable(texts);
    Role(0, 1, 10);
    c->OpenFeature(Win33Ctrl::kLevelUp, false);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No generals yet");
    EXPECT_TRUE(ui.events.empty());

    Role(1, 5, 3);
    Role(2, 6, 7);
    c->OpenFeature(Win33Ctrl::kLevelUp, false);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), 2) << "the first listed role";
    // Forced step advance with counter 10009 selects the second listed role (role 0 leads).
    PlayerData::Instance()->SetCounterEntry(0, CounterEntry{10009, 1});
    c->OpenFeature(Win33Ctrl::kStepAdvance, true);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(RoleListFilter::Instance()->GetSelectedRole(), 2);
    c->OpenFeature(Win33Ctrl::kActions, false);
    EXPECT_EQ(ui.events.back().id, 27);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{2}));
    ConfigTables::ResetForTests();
}
} // namespace
} // namespace Game
