#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
template<class R>
Ref<Array<R>> One(const R& row)
{
    Ref<Array<R>> a = Array<R>::New(1);
    a->Data()[0] = row;
    return a;
}
template<class R>
R Fresh()
{
    return NewRecord<R>();
}

class RoleCalcTest : public ::testing::Test
{
protected:
    void SetUp() override { ConfigTables::ResetRowsForTests(); }
    void TearDown() override { ConfigTables::ResetRowsForTests(); }

    // A role of id 20 (no main role), kind 0, type 1, level 50, rank 3 (150 %), with base
    // primaries 100, 80, 40 (attr 3), 60 (attr 4), 20, growth 10 on attribute 1, and talent 5 that
    // adds 100 per mille to attribute 1 and 5 flat to attribute 1.
    void FillRole()
    {
        RoleRow role = Fresh<RoleRow>();
        role.id = 20;
        role.group = 2;
        role.type = 1;
        role.baseAttrs.attr1 = 100;
        role.baseAttrs.attr2 = 80;
        role.baseAttrs.attr3 = 40;
        role.baseAttrs.attr4 = 60;
        role.baseAttrs.attr5 = 20;
        role.growthAttrs.attr1 = 10;
        role.talentIds->Data()[0] = 5;
        ConfigTables::FillRoleRows(One(role));

        RankRow rank = Fresh<RankRow>();
        rank.rank = 3;
        rank.percent = 150;
        ConfigTables::FillRankRows(One(rank));

        StatCoefficientRow c = Fresh<StatCoefficientRow>();
        c.id = 1;
        c.coefficients->Data()[2] = 50; // c3: attribute 6 from attribute 1
        ConfigTables::FillStatCoefficientRows(One(c));

        TalentRow talent = Fresh<TalentRow>();
        talent.id = 5;
        talent.bonus1Attr = 29;
        talent.bonus1Value = 100;
        talent.bonus2Attr = 1;
        talent.bonus2Value = 5;
        ConfigTables::FillTalentRows(One(talent));

        GrowthRow growth = Fresh<GrowthRow>();
        growth.id = 0;
        growth.steps->Data()[0].factor = 250;
        ConfigTables::FillGrowthRows(One(growth));
    }

    RoleRecord Role()
    {
        RoleRecord r = Fresh<RoleRecord>();
        r.roleId = 20;
        r.rank = 3;
        r.level = 50;
        r.points.attr1 = 10;
        return r;
    }
    RoleDetailRecord Detail()
    {
        RoleDetailRecord d = Fresh<RoleDetailRecord>();
        d.talentBits = 1;
        return d;
    }
    RoleCalcInput Context()
    {
        RoleCalcInput c = Fresh<RoleCalcInput>();
        c.skillLevelTotal = 7;
        return c;
    }
};
} // namespace

TEST_F(RoleCalcTest, AttributeModelWidthsAndIndices)
{
    RoleSums sums;
    sums.slots[8] = 100;
    RoleCalc::AddToSums(8, -5, sums);
    EXPECT_EQ(sums.slots[8], 65631);
    RoleDetailRecord detail = Fresh<RoleDetailRecord>();
    RoleCalc::ToDetail(sums, detail);
    EXPECT_EQ(detail.secondaries.attr8, 95);

    RoleCalc::AddToSums(25, 1000, sums);
    EXPECT_EQ(sums.slots[25], 0);
    StatBonusSet block{};
    RoleCalc::AddToBlock(45, 7, block);
    RoleCalc::AddToBlock(14, 200, block);
    RoleCalc::AddToBlock(14, 200, block);
    EXPECT_EQ(block.a14, 144);
    RoleCalc::AddToBlock(10, 0x12345, block);
    EXPECT_EQ(block.a10, 0x2345u);

    detail.primaries.attr3 = 33;
    detail.primaries.attr4 = 44;
    detail.secondaries.attr26 = 26;
    EXPECT_EQ(RoleCalc::GetBaseValueOfPercent(31, detail), 33);
    EXPECT_EQ(RoleCalc::GetBaseValueOfPercent(53, detail), 26);
    EXPECT_EQ(RoleCalc::GetBaseValueOfPercent(28, detail), 0);
    EXPECT_EQ(RoleCalc::PercentToBase(54), 26);
    EXPECT_EQ(RoleCalc::PercentToBase(28), 0);
}

TEST_F(RoleCalcTest, AHandComputedRole)
{
    FillRole();
    const RoleDetailRecord d = RoleCalc::ComputeDetail(Role(), Detail(), Context());
    // Attribute 1: g = Floor(10 x 0.75 x 0.1 x 50) = 37; v = Floor(1.5 x (37 + 100 + 10) x 1.1) = 242;
    // plus the talent's flat 5.
    EXPECT_EQ(d.primaries.attr1, 247);
    EXPECT_EQ(d.primaries.attr2, 120);
    EXPECT_EQ(d.primaries.attr3, 60);
    EXPECT_EQ(d.primaries.attr4, 90);
    EXPECT_EQ(d.primaries.attr5, 30);
    EXPECT_EQ(d.secondaries.attr6, 123); // Floor(50 x 247 x 0.01)
    EXPECT_EQ(d.secondaries.attr15, 10); // (c13 + 10) x (x15 + 1)
    EXPECT_EQ(d.secondaries.attr21, 1);  // 0 becomes 1
    // p = 547 x 3 + 100 + 123 x 2 + Floor(10 x 1.2) + Floor(1 x 1.5) = 2000; 200 + 7 skill levels.
    EXPECT_EQ(d.power, 207);
    EXPECT_EQ(d.talentBits, 1); // kept

    // Without the talent bit the per-mille and flat bonus are gone.
    RoleDetailRecord noTalent = Detail();
    noTalent.talentBits = 0;
    EXPECT_EQ(RoleCalc::ComputeDetail(Role(), noTalent, Context()).primaries.attr1, 220);
}

TEST_F(RoleCalcTest, EquipmentScalesMainValuesAndFeedsTheEquipmentValue)
{
    FillRole();
    ItemRow item = Fresh<ItemRow>();
    item.id = 500;
    item.kind = 110;
    item.quality = 1;
    item.mainAttrs->Data()[0].attr = 2;
    item.mainAttrs->Data()[1].attr = 40; // above 28: nothing
    item.rating.value = 100;
    ConfigTables::FillItemRows(One(item));

    RoleCalcInput context = Context();
    EquipRecord equip = Fresh<EquipRecord>();
    equip.itemId = 500;
    equip.bonusIndex = 2; // 0.1
    equip.mainValues->Data()[0] = 200;
    equip.mainValues->Data()[1] = 50;
    context.equipment = Array<EquipRecord>::New(1); // fewer records than the detail has slots
    context.equipment->Data()[0] = equip;

    const RoleDetailRecord d = RoleCalc::ComputeDetail(Role(), Detail(), context);
    // Main value Floor((0.25 + 0.1 + 1) x 200) = 270 into attribute 2: Floor(1.5 x 350) = 525.
    EXPECT_EQ(d.primaries.attr2, 525);
    EXPECT_EQ(d.secondaries.attr21, 100);                    // the equipment value of slot 0
    EXPECT_EQ(d.secondaries.attr22, 5);                      // 100 x 0.05
    EXPECT_EQ(d.power, 344);                                 // p = 3370
}

TEST_F(RoleCalcTest, UpgradeLevelPicksTheGrowthRowAndTheMarkFlagDoesNot)
{
    FillRole();
    GrowthRow plain = Fresh<GrowthRow>();
    plain.id = 0;
    plain.steps->Data()[0].factor = 250;
    GrowthRow upgraded = Fresh<GrowthRow>();
    upgraded.id = 1;
    upgraded.steps->Data()[0].factor = 500;
    Ref<Array<GrowthRow>> rows = Array<GrowthRow>::New(2);
    rows->Data()[0] = plain;
    rows->Data()[1] = upgraded;
    ConfigTables::FillGrowthRows(rows);
    ItemRow item = Fresh<ItemRow>();
    item.id = 500;
    item.kind = 110;
    item.quality = 1;
    item.mainAttrs->Data()[0].attr = 2;
    ConfigTables::FillItemRows(One(item));

    for (const auto& [upgradeLevel, mark, expected] : {std::tuple{0, 1, 525}, std::tuple{1, 0, 600}})
    {
        RoleCalcInput context = Context();
        EquipRecord equip = Fresh<EquipRecord>();
        equip.itemId = 500;
        equip.bonus = static_cast<uint8_t>(upgradeLevel);
        equip.markFlag = static_cast<uint8_t>(mark);
        equip.bonusIndex = 2; // 0.1
        equip.mainValues->Data()[0] = 200;
        context.equipment = Array<EquipRecord>::New(1);
        context.equipment->Data()[0] = equip;
        // Level 0: Floor((0.25 + 0.1 + 1) x 200) = 270, Floor(1.5 x 350) = 525; level 1:
        // Floor((0.5 + 0.1 + 1) x 200) = 320, Floor(1.5 x 400) = 600.
        EXPECT_EQ(RoleCalc::ComputeDetail(Role(), Detail(), context).primaries.attr2, expected) << upgradeLevel;
    }
}

TEST_F(RoleCalcTest, LevelFactorCapsAndWraps)
{
    FillRole();
    for (uint16_t level : {100, 101})
    {
        RoleRecord r = Role();
        r.level = level;
        // e = 1.0 at both: g = Floor(10 x 1 x 0.1 x level)
        const int32_t g = level; // 10 x 0.1 x level
        const int32_t expected = static_cast<int32_t>(1.5f * static_cast<float>(g + 110) * 1.1f) + 5;
        EXPECT_EQ(RoleCalc::ComputeDetail(r, Detail(), Context()).primaries.attr1, expected) << level;
    }
    RoleCalcInput context = Context();
    context.playerBlock.a14 = 60;
    context.playerBlock.a15 = 255; // (0 + 10) x 256 = 2560 -> & 0xFF = 0
    const RoleDetailRecord d = RoleCalc::ComputeDetail(Role(), Detail(), context);
    EXPECT_EQ(d.secondaries.attr14, 50);
    EXPECT_EQ(d.secondaries.attr15, 0);
}

TEST_F(RoleCalcTest, ConditionsSlotsAndSteps)
{
    RoleRow row = Fresh<RoleRow>();
    row.group = 3;
    struct Case
    {
        int32_t code, position;
        bool holds;
    };
    const Case cases[] = {{1, 8, true}, {2, 2, true}, {2, 3, false}, {3, 5, true}, {4, 5, false}, {5, 5, true},
                          {6, 2, false}, {7, 4, false}, {7, 7, true}, {11, 0, true}, {31, 0, true}, {40, 0, true},
                          {41, 0, false}, {0, 0, false}, {58, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RoleCalc::CheckCondition(c.code, row, c.position), c.holds) << c.code << " at " << c.position;

    EXPECT_FALSE(RoleCalc::IsSkillSlotOpen(3, 4));
    EXPECT_TRUE(RoleCalc::IsSkillSlotOpen(3, 5));
    EXPECT_FALSE(RoleCalc::IsSkillSlotOpen(5, 5));
    EXPECT_TRUE(RoleCalc::IsSkillSlotOpen(5, 6));
    EXPECT_TRUE(RoleCalc::IsValidRoleIndex(99));
    EXPECT_FALSE(RoleCalc::IsValidRoleIndex(100));
    EXPECT_TRUE(IsMainRoleId(1) && IsMainRoleId(10));
    EXPECT_FALSE(IsMainRoleId(0) || IsMainRoleId(11));
}

TEST_F(RoleCalcTest, PassiveSkillsAndSteps)
{
    FillRole();
    BattleActionRow action = Fresh<BattleActionRow>();
    action.id = 70;
    action.kind = 9;
    action.effectSetId = 71;
    ConfigTables::FillBattleActionRows(One(action));
    EffectSetRow set = Fresh<EffectSetRow>();
    set.id = 71;
    set.entries->Data()[0].op = 13;
    set.entries->Data()[0].attr = 17;
    set.entries->Data()[0].base = 10;
    set.entries->Data()[0].perLevel = 3;
    ConfigTables::FillEffectSetRows(One(set));

    for (auto [level, expected] : {std::pair<uint16_t, int>{0, 7}, {3, 16}})
    {
        RoleRecord r = Role();
        r.skills = Array<RoleSkill>::New(1);
        r.skills->Data()[0].skillId = 70;
        r.skills->Data()[0].skillLevel = level;
        RoleCalc::Work w;
        RoleCalc::AddPassiveSkills(w, r);
        EXPECT_EQ(w.sums.slots[17], expected) << level;
    }

    // Step rows 2 to 29 for an ordinary role of kind 0 at step 40.
    Ref<Array<StepRow>> steps = Array<StepRow>::New(40);
    for (int32_t i = 0; i < 40; ++i)
    {
        steps->Data()[i] = Fresh<StepRow>();
        steps->Data()[i].id = static_cast<uint8_t>(i + 1);
        steps->Data()[i].bonuses->Data()[0].attr = 17;
        steps->Data()[i].bonuses->Data()[0].value = 1;
    }
    ConfigTables::FillStepRows(steps);
    RoleRecord r = Role();
    r.step = 40;
    RoleCalc::Work w;
    RoleCalc::AddSteps(w, r);
    EXPECT_EQ(w.sums.slots[17], 28);
}

TEST_F(RoleCalcTest, ScaledStatsAndAccessors)
{
    FillRole();
    EXPECT_EQ(ConfigTables::ComputeScaledStat(0, 1, 2, 200.0f), 270);
    EXPECT_EQ(ConfigTables::GetGrowthRow(1).steps.Get(), nullptr); // id equal to the row count
    EXPECT_EQ(ConfigTables::GetRoleRow(0).id, 0);

    RoleRecord main = Role();
    main.roleId = 3;
    main.rank = 2;
    RankRow rank = Fresh<RankRow>();
    rank.rank = 102;
    rank.percent = 7;
    ConfigTables::FillRankRows(One(rank));
    EXPECT_EQ(ConfigTables::GetRankRow(main).percent, 7);
    main.roleId = 11;
    EXPECT_EQ(ConfigTables::GetRankRow(main).rank, 0);

    // A missing growth row or step counts as factor 0, with one log line each.
    LogCapture log;
    EXPECT_EQ(ConfigTables::ComputeScaledStat(9, 1, 0, 199.9f), 199);
    EXPECT_EQ(ConfigTables::ComputeScaledStat(0, 6, 0, 10.0f), 10);
    EXPECT_EQ(ConfigTables::ComputeScaledStat(0, 1, 8, 100.0f), 125);
    EXPECT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(RoleCalc::FloorToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RoleCalc::FloorToInt(1e20f), INT32_MAX);
    EXPECT_EQ(RoleCalc::FloorToInt(-1e20f), INT32_MIN);
}
