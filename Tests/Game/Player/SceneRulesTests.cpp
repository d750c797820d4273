// What the player may attack on a map, the numbered animation states and the small kind tests.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameScene/RecordingSceneServices.h"

#include <gtest/gtest.h>

#include <set>

using namespace Game;

namespace
{
class SceneRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        ConfigTables::ResetForTests();
        SceneRuleHooks& h = GetSceneRuleHooks();
        h.CurrentMapHasFlag = [this](int32_t flag) { return flags.count(flag) != 0; };
        h.IsPartyMember = [](uint32_t id) { return id == 77; };
        h.UnitKind = [](uint16_t unitId) { return unitId == 0 ? -1 : static_cast<int32_t>(unitId % 100); };
        PlayerProfile profile = PlayerData::Instance()->GetProfile();
        profile.PlayerId = 5;
        profile.Side = 1;
        profile.GroupId = 7;
        PlayerData::Instance()->SetProfile(profile);
    }
    void TearDown() override
    {
        GetSceneRuleHooks() = SceneRuleHooks{};
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    static TargetActor Character(uint32_t owner, uint8_t side, uint16_t group)
    {
        TargetActor a;
        a.exists = a.hasData = true;
        a.ownerId = owner;
        a.side = side;
        a.groupId = group;
        return a;
    }
    std::set<int32_t> flags;
};

TEST_F(SceneRulesTest, CharactersAreTargetsByTheMapsRules)
{
    struct TargetCase
    {
        std::set<int32_t> mapFlags;
        TargetActor actor;
        bool enemy;
        const char* why;
    };
    TargetActor missing = Character(9, 2, 3);
    missing.exists = false;
    TargetActor noData = Character(9, 2, 3);
    noData.hasData = false;
    const TargetCase cases[] = {
        {{}, Character(9, 2, 3), false, "no flag 10"},
        {{10}, Character(9, 2, 3), true, "another side"},
        {{10}, Character(9, 1, 3), false, "the same side"},
        {{10}, Character(5, 2, 3), false, "the player's own character"},
        {{10, 23}, Character(9, 1, 7), true, "all hostile"},
        {{10, 23}, Character(77, 2, 3), false, "a party member"},
        {{10, 24}, Character(9, 2, 7), false, "the same group"},
        {{10, 24}, Character(9, 1, 8), true, "another group"},
        {{10}, missing, false, "a missing actor"},
        {{10}, noData, false, "an actor without data"},
    };
    for (const TargetCase& c : cases)
    {
        flags = c.mapFlags;
        EXPECT_EQ(GameUtil::IsEnemyTarget(1, c.actor), c.enemy) << c.why;
    }
    // Without group or side of its own the player is hostile to everyone of the same (none).
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.GroupId = 0;
    profile.Side = 0;
    PlayerData::Instance()->SetProfile(profile);
    flags = {10, 24};
    EXPECT_TRUE(GameUtil::IsEnemyTarget(1, Character(9, 0, 0)));
    flags = {10};
    EXPECT_TRUE(GameUtil::IsEnemyTarget(1, Character(9, 0, 0)));
    EXPECT_FALSE(GameUtil::IsEnemyTarget(3, Character(9, 2, 3)));
}

TEST_F(SceneRulesTest, UnitsAreTargetsByTheirKind)
{
    TargetActor unit;
    unit.exists = true;
    for (uint16_t kind : {11, 12, 13, 19})
    {
        unit.unitId = static_cast<uint16_t>(100 + kind);
        EXPECT_TRUE(GameUtil::IsEnemyTarget(2, unit)) << kind;
    }
    for (uint16_t kind : {10, 14, 18, 20})
    {
        unit.unitId = static_cast<uint16_t>(100 + kind);
        EXPECT_FALSE(GameUtil::IsEnemyTarget(2, unit)) << kind;
    }
    unit.unitId = 0; // no such unit
    EXPECT_FALSE(GameUtil::IsEnemyTarget(2, unit));
}

TEST_F(SceneRulesTest, AnimationStatesSetTheirParameters)
{
    const std::string flagOff = "bool " + std::to_string(GameConstants::kAnimFlag) + " 0";
    const auto id = [](int32_t v) { return std::to_string(v); };
    struct StateCase
    {
        uint32_t state;
        std::vector<std::string> after; // the calls after the flag is cleared
    };
    const StateCase cases[] = {
        {1, {"float " + id(GameConstants::kAnimFloatA) + " 1", "float " + id(GameConstants::kAnimFloatB) + " 0"}},
        {3, {"float " + id(GameConstants::kAnimFloatB) + " 1"}},
        {4, {"float " + id(GameConstants::kAnimFloatB) + " 7"}},
        {7, {"trigger " + id(GameConstants::kAnimTriggerC)}},
        {9, {"int " + id(GameConstants::kAnimVariant) + " 1"}},
        {14, {"int " + id(GameConstants::kAnimVariant) + " 6"}},
        {15, {std::string("play ") + GameUtil::kAnimStateName}},
        {16, {"bool " + id(GameConstants::kAnimFlag) + " 1", "trigger " + id(GameConstants::kAnimTriggerD)}},
        {17, {}},
    };
    for (const StateCase& c : cases)
    {
        RecordingAnimator animator;
        GameUtil::PlayAnimState(&animator, c.state);
        std::vector<std::string> expected{flagOff};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(animator.calls, expected) << c.state;
    }
    RecordingAnimator inactive;
    inactive.active = false;
    GameUtil::PlayAnimState(&inactive, 5);
    GameUtil::SetAnimToggle(&inactive, 1);
    GameUtil::PlayAnimState(nullptr, 5);
    EXPECT_TRUE(inactive.calls.empty());

    RecordingAnimator toggle;
    GameUtil::SetAnimToggle(&toggle, 1);
    GameUtil::SetAnimToggle(&toggle, 2);
    GameUtil::SetAnimToggle(&toggle, 0);
    EXPECT_EQ(toggle.calls, (std::vector<std::string>{"int " + id(GameConstants::kAnimToggle) + " 1",
                                                      "int " + id(GameConstants::kAnimToggle) + " 0"}));
}

TEST_F(SceneRulesTest, UnitTypesKindsAndRoleFilters)
{
    const int32_t states[] = {0, 1, 4, 12, 13, 5, 7, 8, 9, 6, 2, 3, 10, 11, 9, 14, 16};
    for (int32_t type = 0; type <= 16; ++type)
        EXPECT_EQ(GameUtil::UnitTypeToAnimState(type), states[type]) << type;
    EXPECT_EQ(GameUtil::UnitTypeToAnimState(17), 0);
    EXPECT_EQ(GameUtil::UnitTypeToAnimState(-1), 0);

    ConfigTables::BuildBattleActionTable(
        StoreTest::Rows<BattleActionRow>("BattleActionRow", R"([{"id":1,"value7":3,"kind":9},{"id":2,"value7":5,"kind":4}])"));
    EXPECT_TRUE(GameUtil::IsBattleActionKind3Or4(1));
    EXPECT_FALSE(GameUtil::IsBattleActionKind3Or4(2)); // the byte at 21, not the one at 23
    EXPECT_FALSE(GameUtil::IsBattleActionKind3Or4(3));

    RoleRow row{};
    row.category = 4;
    row.value5 = 6;
    row.group = 2;
    EXPECT_TRUE(GameUtil::RoleRowMatches(row, 1, 4));
    EXPECT_FALSE(GameUtil::RoleRowMatches(row, 1, 2));
    EXPECT_TRUE(GameUtil::RoleRowMatches(row, 2, 6));
    EXPECT_TRUE(GameUtil::RoleRowMatches(row, 3, 2));
    EXPECT_TRUE(GameUtil::RoleRowMatches(row, 9, 99));
}
} // namespace
