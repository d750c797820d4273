// The digit-table rolls, the battle unit's attributes, hit points, statuses and round state, and the
// status effect table's apply and undo arithmetic.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/Random/TableRandom.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Tests/Game/Battle/BattleTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace BattleTest;

class TableRandomTest : public Fixture
{
};

TEST_F(TableRandomTest, DrawsFollowTheDigitsAndTheirWalk)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint8_t> digits;
        int32_t n;
        int32_t expected;
        uint8_t cursorAfter;
    };
    const Case cases[] = {
        {"one consumes a digit", {37}, 1, 0, 2},
        {"100 gives the digit", {37}, 100, 37, 2},
        {"50 scales the digit", {37}, 50, 18, 2},
        {"1000 takes two digits", {12, 45}, 1000, 412, 3},
        {"below 1 still consumes", {37}, 0, 0, 2},
    };
    for (const Case& c : cases)
    {
        SetDigits(c.digits);
        EXPECT_EQ(PlayerData::Instance()->RandomBelow(c.n), c.expected) << c.name;
        EXPECT_EQ((PlayerData::Instance()->GetRandomState() >> 8) & 0xFF, c.cursorAfter - 1u) << c.name;
    }
}

TEST_F(TableRandomTest, CursorCarriesIntoTheNextRowAndRowsWrap)
{
    // Two rows: row 1 is 0..99, row 2 is 99..0.
    Ref<Array<RandomSequenceRow>> rows = Array<RandomSequenceRow>::New(2);
    for (int32_t r = 0; r < 2; ++r)
    {
        RandomSequenceRow row = NewRecord<RandomSequenceRow>();
        row.id = static_cast<uint8_t>(r + 1);
        for (int32_t i = 0; i < 100; ++i)
            row.values->Data()[i] = static_cast<uint8_t>(r == 0 ? i : 99 - i);
        rows->Data()[r] = row;
    }
    ConfigTables::BuildByteSequenceTable(rows);
    TableRandom::ResetForTests();
    uint8_t row = 1, cursor = 98, step = 3;
    EXPECT_EQ(TableRandom::NextDigit(row, cursor, step), 98);
    EXPECT_EQ(cursor, 101);
    EXPECT_EQ(TableRandom::NextDigit(row, cursor, step), 98); // row 2, position 1
    EXPECT_EQ(row, 2);
    // Past the last row: row 1 again; row 0 and step 0 count as 1.
    row = 2;
    cursor = 250;
    EXPECT_EQ(TableRandom::NextDigit(row, cursor, step), 50);
    EXPECT_EQ(row, 1);
    uint8_t r0 = 0, c0 = 5, s0 = 0;
    EXPECT_EQ(TableRandom::Draw(100, r0, c0, s0), 5);
    EXPECT_EQ(r0, 1);
    EXPECT_EQ(s0, 1);
    EXPECT_EQ(c0, 6);
}

TEST_F(TableRandomTest, BadTablesAreCheckedWhenRead)
{
    LogCapture log;
    Ref<Array<RandomSequenceRow>> rows = Array<RandomSequenceRow>::New(2);
    RandomSequenceRow a = NewRecord<RandomSequenceRow>();
    a.id = 1;
    a.values->Data()[0] = 250; // a digit of 100 or more
    RandomSequenceRow b = NewRecord<RandomSequenceRow>();
    b.id = 3; // row 2 is missing
    rows->Data()[0] = a;
    rows->Data()[1] = b;
    ConfigTables::BuildByteSequenceTable(rows);
    TableRandom::ResetForTests();
    uint8_t row = 1, cursor = 0;
    EXPECT_EQ(TableRandom::NextDigit(row, cursor, 1), 50);
    row = 2;
    cursor = 0;
    EXPECT_EQ(TableRandom::NextDigit(row, cursor, 1), 0);
    EXPECT_TRUE(log.ContainsSubstring("row 2 is missing"));
    EXPECT_TRUE(log.ContainsSubstring("a digit of 100 or more"));

    ConfigTables::BuildByteSequenceTable(Array<RandomSequenceRow>::New(0));
    ConfigTables::ResetTablesForTests();
    TableRandom::ResetForTests();
    LogCapture empty;
    uint8_t s = 1;
    EXPECT_EQ(TableRandom::Draw(100, row, cursor, s), 0);
    EXPECT_EQ(TableRandom::Draw(100, row, cursor, s), 0);
    EXPECT_EQ(empty.Count("Random digit table is empty: battle rolls draw 0."), 1);
}

TEST_F(TableRandomTest, PlayerStateMovesWithEveryRoll)
{
    SetCountingDigits(10);
    PlayerData* p = PlayerData::Instance();
    EXPECT_EQ(p->RandomBelow(100), 10);
    EXPECT_EQ(p->RandomBelow(100), 11);
    EXPECT_EQ(p->GetRandomState(), 1u | (12u << 8) | (1u << 16));
    p->SetRandomState(1u | (40u << 8) | (2u << 16));
    EXPECT_EQ(p->RandomBelow(100), 40);
    EXPECT_EQ(p->RandomBelow(100), 42);
}

class BattleUnitTest : public Fixture
{
};

TEST_F(BattleUnitTest, ModifyAttributeKeepsValuesWithinTheirWidths)
{
    struct Case
    {
        uint8_t kind;
        int32_t target;
        uint32_t start;
        int32_t delta;
        uint32_t expected;
    };
    const Case cases[] = {
        {8, 8, 200, -300, 0},     {8, 8, 200, -200, 0},      {8, 8, 1, 65535, 65535}, // a gain stops at the top
        {14, 14, 10, -3, 7},      {14, 14, 10, -11, 0},      {34, 6, 1001, 500, 1501},
        {34, 6, 1001, -500, 500}, {9, 9, 1000, 5, 1000},     {25, 26, 7, 5, 7},
        {37, 7, 100, 5, 100},     {53, 23, 100, 5, 100},     {55, 26, 100, 5, 100},
        {58, 6, 100, 5, 100},     {5, 6, 100, 5, 100},       {26, 26, 7, 5, 12},
        {54, 26, 1000, 100, 1100}, {52, 24, 1000, 100, 1100},
    };
    for (const Case& c : cases)
    {
        BattleUnit& u = Place(0, 0);
        SetAttr(u, c.target, c.start);
        u.ModifyAttribute(c.kind, c.delta);
        EXPECT_EQ(UnitAttr::Get(u.data, c.target), c.expected) << int(c.kind) << " " << c.delta;
    }
    BattleUnit& u = Place(0, 1);
    for (int32_t k : {6, 7, 8, 10, 11})
        SetAttr(u, k, 100);
    u.ModifyAttribute(57, 500);
    for (int32_t k : {6, 7, 8, 10, 11})
        EXPECT_EQ(UnitAttr::Get(u.data, k), 150u);
    u.ScaleMainAttributes(-1000);
    for (int32_t k : {6, 7, 8, 10, 11})
        EXPECT_EQ(UnitAttr::Get(u.data, k), 0u);
}

TEST_F(BattleUnitTest, DefeatIsAnnouncedOnceAndHitPointsStayWithinTheMaximum)
{
    BattleScene* scene = BattleScene::Instance().Get();
    BattleUnit& u = Place(1, 4, 500);
    scene->aliveCount[1] = 1;
    scene->sideHp[1] = 500;
    u.SetHp(505);
    EXPECT_EQ(u.GetHp(), 500u);
    u.TakeDamage(200);
    EXPECT_EQ(u.GetHp(), 300u);
    EXPECT_EQ(scene->sideHp[1], 300);
    u.TakeDamage(1000);
    EXPECT_EQ(u.GetHp(), 0u);
    EXPECT_EQ(scene->sideHp[1], 0);
    EXPECT_EQ(scene->aliveCount[1], 0);
    EXPECT_EQ(BattleFlow::Instance()->DefeatCount(), 1);
    // No more damage, heal or defeat at 0.
    u.TakeDamage(10);
    u.Heal(50);
    u.SetHp(0);
    EXPECT_EQ(u.GetHp(), 0u);
    EXPECT_EQ(scene->sideHp[1], 0);
    EXPECT_EQ(BattleFlow::Instance()->DefeatCount(), 1);
    EXPECT_FALSE(u.IsPresent());
}

TEST_F(BattleUnitTest, InitTakesTheRecordWithFullHitPointsAndTheNextSerial)
{
    BattleScene::Instance()->nextUnitSerial = 5;
    BattleUnitData record = BattleUnitRecord::Create();
    record.Side = 1;
    record.Slot = 2;
    record.DisplayId = 9;
    record.Attributes.Attributes.Stat9 = 1234;
    BattleUnit& u = *BattleScene::Instance()->units[1][2];
    u.counters[4] = 3;
    u.Init(record, 0);
    EXPECT_EQ(u.serial, 5);
    EXPECT_EQ(BattleScene::Instance()->nextUnitSerial, 6);
    EXPECT_EQ(u.GetHp(), 1234u);
    EXPECT_EQ(u.counters[4], 0);
    EXPECT_EQ(u.view->index, 5);
    EXPECT_EQ(u.view->maxHp, 1234u);
    u.Init(record, 77);
    EXPECT_EQ(u.GetHp(), 77u);
}

TEST_F(BattleUnitTest, AllyBonusesFollowTheAffinityCircle)
{
    EXPECT_EQ(BattleCalc::AffinityBonus(uint8_t(250), uint8_t(5)), 10);
    EXPECT_EQ(BattleCalc::AffinityBonus(uint8_t(0), uint8_t(128)), -50);
    EXPECT_EQ(BattleCalc::AffinityBonus(uint8_t(0), uint8_t(9)), 20);
    EXPECT_EQ(BattleCalc::AffinityBonus(uint8_t(0), uint8_t(39)), 0);
    EXPECT_EQ(BattleCalc::AffinityBonus(uint8_t(0), uint8_t(40)), -10);
    BattleUnit& a = Place(0, 0);
    BattleUnit& b = Place(0, 4);
    a.data.Attributes.Attributes.Stat27 = 250;
    b.data.Attributes.Attributes.Stat27 = 5;
    b.data.Attributes.Attributes.Stat28 = 33;
    a.ComputeAllyBonus();
    a.ApplyAllyBonus();
    EXPECT_EQ(a.allyBonusBase[4], 10);
    EXPECT_EQ(a.allyBonus[4], 10);
    EXPECT_EQ(a.allyBonusBase[0], 0); // its own place
    a.data.Tag = 7; // a monster takes the ally's value and applies none
    a.ComputeAllyBonus();
    a.ApplyAllyBonus();
    EXPECT_EQ(a.allyBonusBase[4], 33);
    EXPECT_EQ(a.allyBonus[4], 0);
}

TEST_F(BattleUnitTest, StatusesStackReplaceExpireAndComeOffAtRandom)
{
    FillEffects({{50, {Entry(3, 5, 1)}}});
    FillStatuses({StatusRow(1, 3, 2, 50, 3), StatusRow(2, 3, 5, 50, 1, 4), StatusRow(3, 4, 0, 50)});
    BattleUnit& u = Place(0, 0);
    EXPECT_TRUE(u.TryAddStatus(ConfigTables::GetChanceRow(1), 2, 1, 4, 0));
    EXPECT_EQ(u.counters[3], 2 * 1 + 5);
    // Stack mode 3 extends the rounds and keeps the old value and arguments.
    EXPECT_TRUE(u.TryAddStatus(ConfigTables::GetChanceRow(1), 9, 0, 0, 0));
    EXPECT_EQ(u.statusSlots[3].roundsLeft, 4);
    EXPECT_EQ(u.statusSlots[3].level, 2);
    EXPECT_EQ(u.statusSlots[3].casterSlot, 4);
    // Replace mode 4 replaces a status with fewer rounds left than its own duration.
    EXPECT_TRUE(u.TryAddStatus(ConfigTables::GetChanceRow(2), 1, 0, 0, 0));
    EXPECT_EQ(u.statusSlots[3].def.id, 2);
    EXPECT_EQ(u.counters[3], 1 + 5);
    // A slot index outside 1-20 is refused.
    EXPECT_FALSE(u.TryAddStatus(StatusRow(9, 0, 1, 50), 1, 0, 0, 0));
    // Expiry undoes the status; rounds 0 never expire.
    EXPECT_TRUE(u.TryAddStatus(ConfigTables::GetChanceRow(3), 0, 0, 0, 0));
    for (int32_t i = 0; i < 5; ++i)
        u.EndRound();
    EXPECT_EQ(u.statusSlots[3].def.id, 0);
    EXPECT_EQ(u.statusSlots[4].def.id, 3);
    EXPECT_EQ(u.counters[3], 5);
    // Fewer candidates than asked: nothing is removed.
    std::vector<uint8_t> list{4};
    u.RemoveRandomStatuses(list, 3);
    EXPECT_EQ(u.statusSlots[4].def.id, 3);
    u.RemoveStatuses(0, 0, 0);
    EXPECT_EQ(u.statusSlots[4].def.id, 0);
    EXPECT_EQ(u.counters[3], 0);
}

TEST_F(BattleUnitTest, StatusEffectKindsApplyAndUndo)
{
    BattleUnit& u = Place(0, 0, 12345);
    SetAttr(u, 7, 100);
    const StatusExtra none = 0;
    // Kind 1 with nothing still adds 1; kind 2 adds 0.
    StatusEffectTable::Apply(Entry(1), 0, 0, 0, none, u, false);
    StatusEffectTable::Apply(Entry(2), 0, 0, 0, none, u, false);
    EXPECT_EQ(u.counters[1], 1);
    EXPECT_EQ(u.counters[2], 0);
    // Kind 8 stores the caster's position code; undo clears it.
    StatusEffectTable::Apply(Entry(8), 1, 1, 4, none, u, false);
    EXPECT_EQ(u.counters[6], 15);
    StatusEffectTable::Apply(Entry(8), 1, 0, 0, none, u, true);
    EXPECT_EQ(u.counters[6], 0);
    // Kind 5 uses the low byte of value1 and lowers the bonus when applied.
    StatusEffectTable::Apply(Entry(5, 0x0107, 30), 0, 0, 0, none, u, false);
    EXPECT_EQ(u.BonusOf(7), -30);
    StatusEffectTable::Apply(Entry(5, 0x0107, 30), 0, 0, 0, none, u, true);
    EXPECT_EQ(u.BonusOf(7), 0);
    // Kind 13 tests all of value1.
    StatusEffectTable::Apply(Entry(13, 256), 0, 0, 0, none, u, false);
    EXPECT_EQ(u.counters[13], 1);
    EXPECT_EQ(u.counters[12], 0);
    // Kind 12 undo clears both shield counters whatever mode applied them.
    StatusEffectTable::Apply(Entry(12, 4, 3), 0, 0, 0, none, u, false);
    StatusEffectTable::Apply(Entry(12, 9), 0, 0, 0, none, u, false);
    EXPECT_EQ(u.counters[11], 3);
    EXPECT_EQ(u.counters[10], 1);
    StatusEffectTable::Apply(Entry(12, 1), 0, 0, 0, none, u, true);
    EXPECT_EQ(u.counters[10], 0);
    EXPECT_EQ(u.counters[11], 0);
    // Kind 12 without a caster on the place: the base is 0.
    StatusEffectTable::Apply(Entry(12, 1, 5000), 0, 255, 255, none, u, false);
    EXPECT_EQ(u.counters[10], 0);
}

TEST_F(BattleUnitTest, AStatusTakesBackExactlyWhatItsShareApplied)
{
    FillEffects({{60, {Entry(1, 2, 500, 0)}}});
    FillStatuses({StatusRow(7, 2, 3, 60)});
    BattleUnit& u = Place(0, 0, 12345);
    u.AddStatus(ConfigTables::GetChanceRow(7), 0, 0, 0, 0);
    EXPECT_EQ(u.counters[1], 617); // floor(0.05 x 12345)
    u.data.Attributes.Attributes.Stat9 = 20000; // the base changes while the status lasts
    u.RemoveStatus(2);
    EXPECT_EQ(u.counters[1], 0);
}

TEST_F(BattleUnitTest, AFlaggedStatusThatRemovesFlaggedStatusesComesOffOnce)
{
    // Status 8 carries flag bit 4 and effect kind 11, which removes flagged statuses both when
    // applied and when undone: adding it takes it off again at once, removing it ends.
    FillEffects({{70, {Entry(11)}}, {71, {Entry(3, 5, 1)}}});
    FillStatuses({StatusRow(8, 2, 3, 70, 1, 1, 1u << 3), StatusRow(9, 3, 3, 71, 1, 1, 1u << 3)});
    BattleUnit& u = Place(0, 0);
    u.AddStatus(ConfigTables::GetChanceRow(9), 1, 0, 0, 0);
    EXPECT_EQ(u.counters[3], 6);
    u.AddStatus(ConfigTables::GetChanceRow(8), 0, 0, 0, 0);
    EXPECT_EQ(u.statusSlots[2].def.id, 0);
    EXPECT_EQ(u.statusSlots[3].def.id, 0);
    EXPECT_EQ(u.counters[3], 0);
    EXPECT_EQ(u.counters[9], 0); // applied once and undone once
}

TEST_F(BattleUnitTest, AttributeBonusesAndTheActionRecordOfAnId)
{
    BattleUnit& u = Place(0, 0);
    SetAttr(u, 6, 1001);
    u.AddAttrBonus(34, 500);
    EXPECT_EQ(u.BonusOf(6), 500);
    u.AddAttrBonus(34, -500);
    EXPECT_EQ(u.BonusOf(6), 0);
    u.AddAttrBonus(11, -70000);
    SetAttr(u, 11, 50);
    EXPECT_EQ(u.GetSpeed(), 0); // effective values are 0 when negative

    FillActions({{.id = 5, .group = 1}, {.id = 6, .group = 1, .cooldown = 2}, {.id = 128, .group = 1}});
    u.data.State.Normal = Choice(5);
    u.data.State.SecondBasic = Choice(128);
    u.data.State.Skills->Data()[0] = Choice(6);
    ActionChoice taken = u.TakeActionRecord(6);
    EXPECT_EQ(taken.ActionId, 6);
    EXPECT_EQ(u.data.State.Skills->Data()[0].Cooldown, 2); // its cooldown started
    EXPECT_EQ(u.TakeActionRecord(6).ActionId, 0);          // not ready any more
    u.counters[7] = 1;                                     // skills refused, fixed actions stay
    EXPECT_EQ(u.TakeActionRecord(5).ActionId, 5);
    EXPECT_EQ(u.TakeActionRecord(128).ActionId, 128);
    u.EndRound();
    u.EndRound();
    EXPECT_EQ(u.data.State.Skills->Data()[0].Cooldown, 0);
}
} // namespace
} // namespace Game
