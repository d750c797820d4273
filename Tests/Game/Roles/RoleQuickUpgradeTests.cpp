// The quick upgrade's plan against plans worked out by hand, the dialog each plan shows, and the
// inputs read from the player's data.

#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleQuickUpgrade.h"
#include "Tests/Game/Roles/RoleTestSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
namespace
{
uint32_t Exp100PerLevel(uint16_t level) { return 100u * level; }
uint32_t NoExp(uint16_t) { return 0; }

QuickUpgradeInputs In(std::vector<uint16_t> actions, uint16_t roleLevel, uint16_t mainLevel, uint32_t money,
                      uint32_t pool = 0, int32_t divisor = 10, uint32_t (*exp)(uint16_t) = &Exp100PerLevel)
{
    QuickUpgradeInputs in;
    in.actionLevels = std::move(actions);
    in.roleLevel = roleLevel;
    in.mainRoleLevel = mainLevel;
    in.money = money;
    in.pool = pool;
    in.levelDivisor = divisor;
    in.levelExp = exp;
    return in;
}

TEST(QuickUpgradePlanTest, PlansMatchHandWorkedPlans)
{
    struct Case
    {
        const char* name;
        QuickUpgradeInputs in;
        std::vector<int32_t> messages;
        std::vector<uint16_t> plan;
        int roleLevels;
        int64_t moneyLeft;
        int64_t poolLeft;
        bool capped;
        int32_t dialogText; // text of the dialog, or the message shown instead
        std::vector<int64_t> args;
    };
    const Case cases[] = {
        // 300 and 400 raise the first action alone, then two passes of all three (1500, 1800);
        // the empty pool stops the role level.
        {"lowest first, then together", In({3, 5, 5}, 7, 20, 100000), {}, {4, 2, 2}, 0, 96000, 0, false, 69747, {7, 4000}},
        {"the budget ends inside the first stage", In({3, 5, 5}, 7, 20, 500), {}, {1, 0, 0}, 0, 200, 0, false, 69747, {4, 300}},
        {"nothing affordable", In({3, 5}, 7, 20, 100), {28049}, {}, 0, 0, 0, false, 0, {}},
        // Levels 5-9 of two actions cost 7000; the role stands at role 0's level.
        {"capped by role 0's level", In({5, 5}, 10, 10, 100000), {}, {5, 5}, 0, 93000, 0, true, 69749, {10, 0, 7000}},
        {"capped with nothing spent", In({10, 10}, 10, 10, 100000), {}, {0, 0}, 0, 100000, 0, true, 21517, {}},
        // One role level: the action pays 200, the level 10 x 2 and 200 experience; level 3 needs
        // 300 experience, 50 are left.
        {"a role level, then the pool runs short", In({2}, 2, 5, 10000, 250), {}, {1}, 1, 9780, 50, false, 69748, {3, 200, 220}},
        {"the pool alone is short", In({2}, 2, 5, 10000, 0), {28048}, {}, 0, 0, 0, false, 0, {}},
        {"the action's level alone does not fit", In({2}, 2, 5, 150, 0), {28049}, {}, 0, 0, 0, false, 0, {}},
        {"both short", In({2}, 2, 5, 210, 0), {28049, 28048}, {}, 0, 0, 0, false, 0, {}},
        // Three actions one below the role's level and money for exactly that pass.
        {"exactly one pass", In({4, 4, 4}, 5, 10, 1200), {}, {1, 1, 1}, 0, 0, 0, false, 69747, {5, 1200}},
        // Role levels 1..255 cost 1 + 2 + ... + 255: the plan stops at what one byte carries.
        {"at most 255 role levels", In({}, 1, 1000, 100000, 0, 1, &NoExp), {}, {}, 255, 100000 - 32640, 0, false, 69748, {0, 0, 32640}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QuickUpgradePlan p = QuickUpgradePlanner::Plan(c.in);
        EXPECT_EQ(p.messages, c.messages);
        if (!c.messages.empty())
            continue;
        EXPECT_EQ(p.actionPlan, c.plan);
        EXPECT_EQ(p.roleLevels, c.roleLevels);
        EXPECT_EQ(p.moneyLeft, c.moneyLeft);
        EXPECT_EQ(p.poolLeft, c.poolLeft);
        EXPECT_EQ(p.capped, c.capped);
        const QuickUpgradeDialog d = QuickUpgradePlanner::Dialog(p, c.in.money, c.in.pool);
        if (c.dialogText == QuickUpgradePlanner::kTextCappedNothingSpent)
        {
            EXPECT_EQ(d.messageText, c.dialogText);
            continue;
        }
        EXPECT_EQ(d.messageText, 0);
        EXPECT_EQ(d.textId, c.dialogText);
        EXPECT_EQ(d.args, c.args);
        EXPECT_EQ(d.runsLevelStep, c.dialogText != QuickUpgradePlanner::kTextActionsOnly);
    }
}

class QuickUpgradeInputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        PlayerData::Release();
        RoleListFilter::Release();
    }
    void TearDown() override
    {
        PlayerData::Release();
        RoleListFilter::Release();
    }
    static RoleRecord Role(uint16_t level, uint8_t star, std::initializer_list<RoleSkill> actions)
    {
        return RoleTest::RoleTwenty(level, star, actions);
    }
};

TEST_F(QuickUpgradeInputsTest, OnlyTheLeadingOpenActionsArePlanned)
{
    PlayerData* player = PlayerData::Instance();
    PlayerProfile profile = player->GetProfile();
    profile.Currency3 = 5000;
    profile.Currency4 = 700;
    player->SetProfile(profile);
    RoleListFilter::Instance()->levelDivisor = 12;
    player->SetRole(0, Role(30, 6, {{1, 1}}), false);
    struct Case
    {
        uint8_t star;
        std::initializer_list<RoleSkill> actions;
        std::vector<uint16_t> levels;
    };
    for (const Case& c : {Case{3, {{11, 4}, {12, 5}, {13, 6}, {14, 7}, {15, 8}}, {4, 5}},
                          Case{4, {{11, 4}, {12, 5}, {13, 6}, {14, 7}, {15, 8}}, {4, 5, 6}},
                          Case{6, {{11, 4}, {12, 5}, {13, 6}, {14, 7}, {15, 8}}, {4, 5, 6, 7, 8}},
                          Case{6, {{11, 4}, {0, 0}, {13, 6}}, {4}}})
    {
        SCOPED_TRACE(int(c.star));
        player->SetRole(3, Role(9, c.star, c.actions), false);
        const QuickUpgradeInputs in = QuickUpgradePlanner::InputsFor(3);
        EXPECT_EQ(in.actionLevels, c.levels);
        EXPECT_EQ(in.roleLevel, 9);
        EXPECT_EQ(in.mainRoleLevel, 30);
        EXPECT_EQ(in.money, 5000u);
        EXPECT_EQ(in.pool, 700u);
        EXPECT_EQ(in.levelDivisor, 12);
    }
}
} // namespace
} // namespace Game
