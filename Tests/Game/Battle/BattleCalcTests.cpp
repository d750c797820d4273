// The battle calculation: target selection, action choice and reactions, damage factors, the
// action-effect handlers, unit records and the fight record of one action. Rolls come from a
// counting digit row, so a test picks each roll by the cursor it starts at.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Battle/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Game
{
namespace
{
using namespace BattleTest;

std::vector<int32_t> SlotsOf(const UnitVector& units)
{
    std::vector<int32_t> slots;
    for (const UnitRef& u : units)
        slots.push_back(u->GetSlot());
    return slots;
}

BattleActionRow RowWith(uint8_t group, uint8_t rule = 0)
{
    BattleActionRow r = NewRecord<BattleActionRow>();
    r.value10 = group;
    r.value11 = rule;
    return r;
}

class BattleCalcTest : public Fixture
{
protected:
    BattleScene* scene() { return BattleScene::Instance().Get(); }
};

// The calculation's in-place unit lists: order kept through insert, erase and erase_if; dropped
// elements release their units; a full list refuses more.
TEST_F(BattleCalcTest, UnitListsKeepOrderReleaseDroppedUnitsAndRefuseOverflow)
{
    std::vector<UnitRef> units;
    for (uint8_t s = 0; s < 10; ++s)
    {
        units.push_back(System::New<BattleUnit>());
        units.back()->data.Slot = s;
    }
    UnitVector list{units[1], units[2], units[3]};
    list.insert(list.begin(), units[0]);
    EXPECT_EQ(SlotsOf(list), (std::vector<int32_t>{0, 1, 2, 3}));
    list.erase(list.begin() + 1);
    EXPECT_EQ(SlotsOf(list), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(erase_if(list, [](const UnitRef& u) { return u->GetSlot() != 2; }), 2u);
    EXPECT_EQ(SlotsOf(list), (std::vector<int32_t>{2}));
    const int32_t held = units[0]->GetRefCount();
    {
        UnitVector other{units[0]};
        EXPECT_EQ(units[0]->GetRefCount(), held + 1);
        other.clear();
        EXPECT_EQ(units[0]->GetRefCount(), held);
    }
    list.clear();
    for (const UnitRef& u : units)
        list.push_back(u);
    EXPECT_THROW(list.push_back(units[0]), std::length_error);
    EXPECT_EQ(list.size(), UnitVector::capacity());
}

// A record's lists: nine distinct empty ones when it starts, emptied in place by ResetPart, shared
// by its copies, and kept by a held list after every copy of the record is gone.
TEST_F(BattleCalcTest, FightRecordListsAreSharedByCopiesAndOutliveTheRecordWhenHeld)
{
    sFightInfo info = sFightInfo::Init();
    std::vector<const void*> lists;
    for (const FightPart& p : info.parts)
    {
        EXPECT_EQ(p.side, 255);
        EXPECT_EQ(p.slot, 255);
        ASSERT_TRUE(p.actorResults && p.roundResults && p.targets);
        EXPECT_TRUE(p.actorResults->empty() && p.roundResults->empty() && p.targets->empty());
        lists.insert(lists.end(), {p.actorResults.get(), p.roundResults.get(), p.targets.get()});
    }
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(std::unique(lists.begin(), lists.end()), lists.end()) << "nine distinct lists";

    FightPart& p0 = info.parts[0];
    p0.targets->push_back(TargetResult{});
    p0.roundResults->push_back(EffectResult{1, 2, 3, nullptr});
    {
        const sFightInfo copy = info;
        EXPECT_EQ(copy.parts[0].targets.get(), p0.targets.get());
        copy.parts[0].targets->push_back(TargetResult{});
        EXPECT_EQ(p0.targets->size(), 2u) << "the copy's change is the record's";
        EXPECT_EQ(p0.lists.use_count(), 6) << "three parts, two records, one block";
    }
    EXPECT_EQ(p0.lists.use_count(), 3);

    const auto* targets = p0.targets.get();
    sFightInfo::ResetPart(p0);
    EXPECT_EQ(p0.side, 0);
    EXPECT_EQ(p0.slot, 0);
    EXPECT_EQ(p0.targets.get(), targets) << "the same list, emptied";
    EXPECT_TRUE(p0.targets->empty() && p0.roundResults->empty());

    // A held list keeps the block when the record goes; the block is emptied only after that.
    p0.roundResults->push_back(EffectResult{5, 6, 7, nullptr});
    EffectList held = p0.HeldRoundResults();
    info = sFightInfo{};
    ASSERT_EQ(held.use_count(), 1);
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ((*held)[0].value, 7);
    held.reset();
    // A part initialised on its own has a block of its own.
    FightPart single;
    sFightInfo::InitPart(single);
    EXPECT_EQ(single.lists.use_count(), 1);
    EXPECT_TRUE(single.targets->empty()) << "a recycled block comes back empty";
    // A part moved from keeps no pointer into the block that went with the move.
    const auto* singleTargets = single.targets.get();
    const FightPart moved = std::move(single);
    EXPECT_EQ(moved.targets.get(), singleTargets);
    EXPECT_EQ(moved.lists.use_count(), 1);
    EXPECT_FALSE(single.targets || single.actorResults || single.roundResults || single.lists.get());
}

TEST_F(BattleCalcTest, APartsActionRowKeepsItsArraysWhileAnyCopyOfThePartLives)
{
    BattleActionRow row{};
    row.id = 7;
    row.parts = System::Array<ActionPart>::New(5);
    (*row.parts)[1].value1 = 55;
    row.value25 = System::Array<uint32_t>::New(2);
    (*row.value25)[0] = 99;
    const System::WeakRef<System::Array<ActionPart>> firstParts(row.parts);

    sFightInfo info = sFightInfo::Init();
    info.parts[2].SetRow(row);
    EXPECT_EQ(info.parts[2].row->id, 7);
    EXPECT_EQ(info.parts[2].row->parts.Get(), row.parts.Get()) << "the row's own arrays, not copies";
    sFightInfo copy = info;
    row = BattleActionRow{}; // as a table refilled with other rows lets go of them
    ASSERT_TRUE(firstParts.Lock().Get()) << "the record's block holds the arrays";
    EXPECT_EQ((*copy.parts[2].row->parts)[1].value1, 55);
    EXPECT_EQ((*copy.parts[2].row->value25)[0], 99u);

    // Another row on the copy's part: the record's own copy of the part still reads the first.
    BattleActionRow other{};
    other.id = 8;
    other.parts = System::Array<ActionPart>::New(5);
    copy.parts[2].SetRow(other);
    EXPECT_EQ(copy.parts[2].row->id, 8);
    EXPECT_EQ(info.parts[2].row->id, 7) << "rows are the part's own values";
    ASSERT_TRUE(firstParts.Lock().Get());
    EXPECT_EQ((*info.parts[2].row->parts)[1].value1, 55);

    info = sFightInfo{};
    copy = sFightInfo{};
    EXPECT_FALSE(firstParts.Lock().Get()) << "gone with the last copy";

    // A part without lists gets a block for its row.
    FightPart bare;
    bare.SetRow(other);
    EXPECT_TRUE(bare.lists.get() && bare.targets && bare.targets->empty());
    EXPECT_EQ(bare.row->id, 8);
}

TEST_F(BattleCalcTest, CandidateGroupsScanTheirPlaces)
{
    struct Case
    {
        uint8_t group;
        std::vector<uint8_t> own;
        std::vector<uint8_t> other;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {5, {4, 7}, {}, {4}},           // the lowest occupied own row
        {8, {0, 4}, {}, {4}},           // the highest occupied own row
        {3, {8, 0, 4}, {}, {0, 4, 8}},  {4, {1, 4}, {}, {1}},     {6, {1, 4}, {}, {4}},
        {9, {}, {5, 2}, {2, 5}},        {11, {}, {6, 8}, {6, 8}}, {14, {}, {0, 7}, {7}},
        {2, {}, {}, {}},                // no enemy: no candidate
        {0, {1}, {1}, {}},              {15, {1}, {1}, {}},
    };
    for (const Case& c : cases)
    {
        scene()->ResetForTests();
        BattleUnit& actor = Place(0, 1);
        for (uint8_t s : c.own)
            Place(0, s);
        for (uint8_t s : c.other)
            Place(1, s);
        if (std::find(c.own.begin(), c.own.end(), 1) == c.own.end())
            actor.view->SetModelShown(false);
        EXPECT_EQ(SlotsOf(BattleCalc::CollectCandidates(actor, RowWith(c.group))), c.expected) << int(c.group);
    }
    scene()->ResetForTests();
    BattleUnit& actor = Place(0, 0);
    EXPECT_EQ(BattleCalc::ChooseTarget(actor, RowWith(2)).Get(), nullptr);
    EXPECT_EQ(BattleCalc::CollectCandidates(actor, RowWith(1))[0].Get(), &actor);
}

TEST_F(BattleCalcTest, ChoiceRulesSortAndBreakTiesByPosition)
{
    BattleUnit& actor = Place(0, 4);
    BattleUnit& a = Place(1, 2, 100, 30);
    BattleUnit& b = Place(1, 4, 100, 30);
    Place(1, 6, 100, 80);
    // Rule 1: the two at 30 % tie; the one in the actor's own place number wins.
    EXPECT_EQ(BattleCalc::ChooseTarget(actor, RowWith(9, 1)).Get(), &b);
    // From place 0 the preference line of column 0 puts slot 2 (column 2) before... slot 4 (column 1).
    actor.SetSlot(0);
    EXPECT_EQ(BattleCalc::ChooseTarget(actor, RowWith(9, 1)).Get(), &b);
    actor.SetSlot(2);
    EXPECT_EQ(BattleCalc::ChooseTarget(actor, RowWith(9, 1)).Get(), &a);
    // Rule 4 with a unit above its maximum counts it as 100 %.
    scene()->ResetForTests();
    BattleUnit& actor2 = Place(0, 0);
    BattleUnit& full = Place(1, 5, 100);
    full.data.State.Hp = 100;
    full.data.Attributes.Attributes.Stat9 = 50;
    EXPECT_EQ(BattleCalc::ChooseTarget(actor2, RowWith(9, 4)).Get(), &full);
    // Rule 2 with a bonus below minus the value takes the effective value as 0.
    BattleUnit& fast = Place(1, 7);
    SetAttr(fast, 11, 10);
    SetAttr(full, 11, 50);
    full.attrBonus[11 - 6] = -60;
    EXPECT_EQ(BattleCalc::ChooseTarget(actor2, RowWith(9, 2)).Get(), &fast);
    // Rule 7 and rule 0 use the position alone: column 0's line tries slot 7 before slot 5.
    EXPECT_EQ(BattleCalc::ChooseTarget(actor2, RowWith(9, 7)).Get(), &fast);
    EXPECT_EQ(BattleCalc::ChooseTarget(actor2, RowWith(9, 0)).Get(), &fast);
}

TEST_F(BattleCalcTest, AreasAddTheirNeighboursInOrder)
{
    for (uint8_t s = 0; s < 9; ++s)
        Place(1, s);
    const UnitArray side = scene()->GetSideUnits(1);
    struct Case
    {
        uint8_t area;
        uint8_t target;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {2, 2, {1}}, {2, 3, {4}}, {2, 4, {5, 3}}, {4, 6, {}}, {4, 1, {4}}, {3, 4, {3, 5}}, {5, 4, {1, 7}},
        {6, 4, {5, 3, 7, 1}}, {7, 1, {2, 0, 4, 5, 3}}, {8, 4, {0, 1, 2, 3, 5, 6, 7, 8}}, {1, 4, {}}, {9, 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotsOf(BattleCalc::ExpandArea(*side->Data()[c.target], side, c.area)), c.expected)
            << int(c.area) << " at " << int(c.target);
    EXPECT_EQ(BattleCalc::GetSlotRow(7), 2);
    EXPECT_EQ(BattleCalc::GetSlotColumn(7), 1);
    EXPECT_EQ(BattleCalc::GetSlotRow(9), 255);
}

TEST_F(BattleCalcTest, ActionChoiceSpendsEnergyOnTheUltimateAndSkills)
{
    FillActions({{.id = 1, .group = 9}, {.id = 20, .group = 9, .cost = 3000, .cooldown = 3},
                 {.id = 30, .kind = 2, .group = 9, .modes = 0x01, .cost = 100, .cooldown = 2},
                 {.id = 128, .group = 9}});
    BattleUnit& u = Place(0, 0);
    Place(1, 4);
    u.data.State.Normal = Choice(1);
    u.data.State.FullEnergy = Choice(20);
    u.data.State.SecondBasic = Choice(128);
    u.data.State.Skills->Data()[0] = Choice(30);
    BattleSideSetting setting = NewRecord<BattleSideSetting>();
    setting.slots->Data()[0] = 1;
    UnitRef target;
    ActionChoice entry{};
    u.data.State.Energy = 9999;
    BattleCalc::ChooseAction(setting, u, target, entry);
    EXPECT_EQ(entry.ActionId, 30); // no ultimate below 10000: the mode skill
    EXPECT_EQ(u.GetEnergy(), 9899);
    EXPECT_EQ(u.data.State.Skills->Data()[0].Cooldown, 2);
    u.data.State.Energy = 10000;
    BattleCalc::ChooseAction(setting, u, target, entry);
    EXPECT_EQ(entry.ActionId, 20);
    EXPECT_EQ(u.GetEnergy(), 7000);
    EXPECT_EQ(BattleCalc::CheckActionReady(u, u.data.State.FullEnergy), 2);
    // Skills cooling down and no mode: the basic action, free.
    setting.slots->Data()[0] = 0;
    BattleCalc::ChooseAction(setting, u, target, entry);
    EXPECT_EQ(entry.ActionId, 128); // the basic row allows no mode: the fallback
    setting.slots->Data()[0] = 3;
    BattleCalc::ChooseAction(setting, u, target, entry);
    EXPECT_EQ(entry.ActionId, 1);
    EXPECT_EQ(u.GetEnergy(), 7000);

    ActionChoice six = Choice(30);
    EXPECT_TRUE(BattleCalc::IsSkillUsable(1, 1, six, 500));
    EXPECT_TRUE(BattleCalc::IsSkillUsable(2, 1, six, 500));  // requirement 2 takes kind 2 only
    EXPECT_FALSE(BattleCalc::IsSkillUsable(3, 1, six, 500));
    EXPECT_FALSE(BattleCalc::IsSkillUsable(1, 2, six, 500)); // mode 2 is not in the mask
    EXPECT_FALSE(BattleCalc::IsSkillUsable(1, 1, six, 99));  // energy below the cost
    FillActions({{.id = 30, .kind = 6, .modes = 0x01}});
    EXPECT_FALSE(BattleCalc::IsSkillUsable(1, 1, six, 500));
    EXPECT_TRUE(BattleCalc::IsSkillUsable(6, 1, six, 500));
    six.Cooldown = 1;
    EXPECT_FALSE(BattleCalc::IsSkillUsable(6, 1, six, 500));
}

TEST_F(BattleCalcTest, AssistAndGuardChancesStayWithinTheirBounds)
{
    EXPECT_EQ(BattleCalc::ClampChance(0, 0, -40), 5);
    EXPECT_EQ(BattleCalc::ClampChance(90, 30, 0), 100);
    BattleUnit& g = Place(1, 3);
    SetAttr(g, 15, 60);
    EXPECT_EQ(BattleCalc::GuardChance(40, g), 100);
    EXPECT_EQ(BattleCalc::GuardChance(-60, g), 10);
    EXPECT_EQ(BattleCalc::GuardChance(-10, g), 50);

    // A failed roll of one ally gives that ally up; the next one is tried.
    FillActions({{.id = 70, .kind = 7, .modes = 0x01, .cost = 10, .cooldown = 2}});
    BattleUnit& actor = Place(0, 0);
    BattleUnit& first = Place(0, 1);
    BattleUnit& second = Place(0, 2);
    first.data.State.Skills->Data()[0] = Choice(70);
    second.data.State.Skills->Data()[0] = Choice(70);
    first.data.State.Energy = 100;
    second.data.State.Energy = 100;
    BattleFlow::Instance()->GetDoneList()->Add(UnitRef(&first));
    BattleFlow::Instance()->GetOrderList()->Add(UnitRef(&second));
    BattleSideSetting setting = NewRecord<BattleSideSetting>();
    setting.slots->Data()[0] = 1;
    SetCountingDigits(20); // first roll 20 fails a 5 % chance, the next (21) fails too...
    uint8_t slot = 255;
    ActionChoice entry{};
    BattleCalc::FindAssist(setting, 0, actor, slot, entry);
    EXPECT_EQ(slot, 255);
    SetCountingDigits(3); // 3 < 5: the first ally assists
    BattleCalc::FindAssist(setting, 0, actor, slot, entry);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(first.GetEnergy(), 90);
    SetCountingDigits(50); // first ally cooling down now; 50 fails 5 %, no one else
    slot = 255;
    BattleCalc::FindAssist(setting, 60, actor, slot, entry);
    EXPECT_EQ(slot, 2); // second ally: 50 < 65
}

TEST_F(BattleCalcTest, DisturbedUnitsPickAtRandom)
{
    FillActions({{.id = 4, .kind = 4, .group = 3}});
    BattleUnit& u = Place(0, 0);
    u.data.State.Normal = Choice(4);
    u.counters[13] = 1;
    UnitRef target;
    ActionChoice entry{};
    BattleCalc::ChooseDisturbedAction(13, u, target, entry);
    EXPECT_EQ(target.Get(), nullptr); // alone on its side: nothing is chosen
    BattleUnit& ally = Place(0, 5);
    SetCountingDigits(0);
    BattleCalc::ChooseDisturbedAction(13, u, target, entry);
    EXPECT_EQ(target.Get(), &ally);
    EXPECT_EQ(entry.ActionId, 4);
}

TEST_F(BattleCalcTest, DamageFactorsAreExact)
{
    BattleUnit& a = Place(0, 0);
    BattleUnit& t = Place(1, 0);
    SetAttr(a, 6, 100);
    SetAttr(t, 10, 100);
    EXPECT_EQ(BattleCalc::BaseDamage(0, a, t, false), 24);
    EXPECT_EQ(BattleCalc::BaseDamage(0, a, t, true), 140);
    SetAttr(a, 6, 0);
    EXPECT_EQ(BattleCalc::BaseDamage(0, a, t, false), 1);
    SetAttr(a, 7, 1000);
    SetAttr(t, 10, 200);
    SetAttr(a, 17, 4000);
    SetAttr(t, 18, 900);
    // (1000 - 200) + 0.8 x (1000 - 160) = 1472; x (4 x 0.3)
    EXPECT_EQ(BattleCalc::BaseDamage(1, a, t, false), 1766);
    EXPECT_EQ(BattleCalc::CriticalFactor(a), 1.2);
    SetAttr(t, 24, 900);
    EXPECT_DOUBLE_EQ(BattleCalc::BlockFactor(t), 1.0 - 0.8);
    EXPECT_DOUBLE_EQ(BattleCalc::SituationFactor(a, t, true, true), 1.2 * 0.7);

    // The level factor of monster battles: 50 levels apart gives 0, the hit chance its floor.
    scene()->switches.Switch7 = 1;
    t.data.Tag = 3;
    a.data.Attributes.OrderKey = 1;
    t.data.Attributes.OrderKey = 60;
    EXPECT_EQ(BattleCalc::LevelFactor(a.data, t.data), 0.0);
    SetCountingDigits(19);
    EXPECT_TRUE(BattleCalc::RollHit(false, 100, a, t));
    SetCountingDigits(20);
    EXPECT_FALSE(BattleCalc::RollHit(false, 100, a, t));
    EXPECT_TRUE(BattleCalc::RollHit(false, 255, a, t));
    EXPECT_TRUE(BattleCalc::RollHit(true, 0, a, t));

    // Equal critical and block values: no chance either way, the roll still drawn.
    SetAttr(a, 21, 50);
    SetAttr(t, 23, 50);
    SetCountingDigits(0);
    double factor = 0;
    uint8_t code = 0;
    BattleCalc::RollCritical(a, t, factor, code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(PlayerData::Instance()->GetRandomState() >> 8 & 0xFF, 1u);

    // A reflect counter of 2500 returns a quarter.
    a.data.State.Hp = 1000;
    const EffectResult r = BattleCalc::ReflectDamage(a, 400, 2500);
    EXPECT_EQ(r.value, 100);
    EXPECT_EQ(a.GetHp(), 900u);
    // Energy gains stop at 10000.
    a.data.State.Energy = 9990;
    SetAttr(a, 26, 50);
    a.GainEnergyAfterAction(false);
    EXPECT_EQ(a.GetEnergy(), 10000);
}

TEST_F(BattleCalcTest, HandlersDealHealAndChangeAsTheirEntriesSay)
{
    BattleUnit& a = Place(0, 0);
    BattleUnit& t = Place(1, 0, 10000);
    EffectResult ra{}, rt{};
    ActionContext ctx = ActionContext::Init();
    ctx.baseDamage = 1000;
    ctx.critFactor = 1.0;
    ctx.situationFactor = 1.0;
    // Charges absorb one entry each, the shield first takes what it can.
    t.counters[11] = 2;
    EXPECT_TRUE(BattleCalc::DealDamage(Entry(1, 10000), a, t, true, ra, rt, ctx));
    EXPECT_EQ(rt.code, 18);
    EXPECT_EQ(t.counters[11], 1);
    t.counters[11] = 0;
    t.counters[10] = 30;
    ctx.baseDamage = 100;
    rt = {};
    BattleCalc::DealDamage(Entry(1, 10000), a, t, true, ra, rt, ctx);
    EXPECT_EQ(t.GetHp(), 10000u - 70);
    EXPECT_EQ(t.counters[10], 0);
    t.counters[10] = 100;
    rt = {};
    BattleCalc::DealDamage(Entry(1, 10000), a, t, true, ra, rt, ctx);
    EXPECT_EQ(rt.code, 18);
    EXPECT_EQ(t.GetHp(), 10000u - 70);
    // Secondary targets: value3 5000 halves the ratio; 70000 is cut to 16 bits.
    ctx.baseDamage = 1000;
    EXPECT_EQ(BattleCalc::DamageFormula(10000, 0, 5000, 0, false, ctx), 500u);
    EXPECT_EQ(BattleCalc::DamageFormula(60000, 1, 0, 10000, true, ctx), 446u); // 4464 x 0.0001 x 1000
    // Execute below 30 %.
    t.data.State.Hp = 2900;
    rt = {};
    EXPECT_TRUE(BattleCalc::Execute(Entry(9, 10000, 3000), a, t, true, ra, rt, ctx));
    EXPECT_EQ(t.GetHp(), 0u);
    BattleUnit& t2 = Place(1, 1, 10000, 3000);
    rt = {};
    EXPECT_FALSE(BattleCalc::Execute(Entry(9, 10000, 3000), a, t2, true, ra, rt, ctx));
    // Capture without tries left.
    scene()->captureTries = 0;
    t2.data.State.Value6 = 100;
    ActionContext c2 = ActionContext::Init();
    EXPECT_FALSE(BattleCalc::Capture(Entry(15), a, t2, true, ra, rt, c2));
    EXPECT_EQ(c2.captureResult, 4);
    EXPECT_EQ(t2.GetHp(), 3000u);
    // Lowering energy below 0 stops at 0.
    t2.data.State.Energy = 40;
    rt = {};
    EXPECT_TRUE(BattleCalc::ChangeTargetEnergy(Entry(6, 10000, 1, 50), a, t2, true, ra, rt, c2));
    EXPECT_EQ(t2.GetEnergy(), 0);
    EXPECT_EQ(rt.code, 9);
    EXPECT_EQ(rt.value, -50);
    // A heal of a share of the maximum.
    t2.data.State.Hp = 1000;
    rt = {};
    BattleCalc::HealTarget(Entry(4, 1, 2500), a, t2, true, ra, rt, c2);
    EXPECT_EQ(t2.GetHp(), 3500u);
    EXPECT_EQ(c2.healAmount, 2500);
}

TEST_F(BattleCalcTest, MonsterRecordsScaleTheirTemplates)
{
    auto attrRow = [](uint16_t id, uint32_t v) {
        RoleAttrRow r = NewRecord<RoleAttrRow>();
        r.id = id;
        r.attr6 = v;
        r.attr9 = v * 10;
        r.attr11 = static_cast<uint16_t>(v);
        return r;
    };
    Ref<Array<RoleAttrRow>> attrs = Array<RoleAttrRow>::New(2);
    attrs->Data()[0] = attrRow(1, 3);
    attrs->Data()[1] = attrRow(2, 7);
    ConfigTables::FillRoleAttrRows(attrs);
    BattleTest::FillLevelFive();
    Ref<Array<BattleUnitRow>> monsters = Array<BattleUnitRow>::New(1);
    BattleUnitRow m = NewRecord<BattleUnitRow>();
    m.id = 40;
    m.level = 5;
    m.attrRowId = 1;
    m.attrRowId2 = 2;
    m.value11 = 30;
    m.value13 = 12;
    monsters->Data()[0] = m;
    ConfigTables::BuildBattleUnitTable(monsters);
    BattleTest::FillMarkerEffect();
    FormationSlotEntry entry = NewRecord<FormationSlotEntry>();
    entry.marker = 900;
    entry.unitId = 40;
    const BattleUnitData r = BattleCalc::BuildMonsterUnitData(1, 3, entry);
    EXPECT_EQ(r.DisplayId, 77);
    EXPECT_EQ(r.Attributes.Attributes.Stat6, 21u);  // K = 1: 3 x 7
    EXPECT_EQ(r.Attributes.Attributes.Stat9, 2100u);
    EXPECT_EQ(r.Tag, 40);
    EXPECT_EQ(r.State.Normal.ActionId, 12);
    EXPECT_EQ(r.State.Value6, 0); // not capturable: no capture chance
    EXPECT_EQ(BattleCalc::BasicActionOfItemKind(104), 6);
    EXPECT_EQ(BattleCalc::BasicActionOfItemKind(107), 6);
    EXPECT_EQ(BattleCalc::BasicActionOfItemKind(0), 6);
    EXPECT_EQ(BattleCalc::BasicActionOfItemKind(109), 8);
    entry.unitId = 41;
    EXPECT_EQ(BattleCalc::BuildMonsterUnitData(1, 3, entry).DisplayId, 0);
}

TEST_F(BattleCalcTest, SkillPairsSkipPassiveActionsAndTheMainRoleGetsTheSettingAction)
{
    FillActions({{.id = 10, .kind = 2}, {.id = 11, .kind = 6, .flags = 4}, {.id = 12, .kind = 8}, {.id = 251, .kind = 1}});
    BattleUnitData r = BattleUnitRecord::Create();
    r.Flag32 = 1;
    std::vector<RoleSkill> pairs(4);
    pairs[0].skillId = 10;
    pairs[0].skillLevel = 2;
    pairs[1].skillId = 11;
    pairs[1].skillLevel = 1;
    pairs[2].skillId = 12;
    pairs[2].skillLevel = 3;
    BattleCalc::SetUnitActions(r, 3, pairs);
    EXPECT_EQ(r.State.FullEnergy.ActionId, 10);
    EXPECT_EQ(r.State.Skills->Data()[0].ActionId, 0); // passive: its place stays empty
    EXPECT_EQ(r.State.Skills->Data()[1].ActionId, 12);
    EXPECT_EQ(r.Flag35, 1);
    EXPECT_EQ(r.Flag33, 0);
    EXPECT_EQ(r.State.Fourth.ActionId, 251);
    EXPECT_EQ(r.State.SecondBasic.ActionId, 128);
}

TEST_F(BattleCalcTest, AFightRecordResolvesTheScriptedAction)
{
    FillEffects({{90, {Entry(1, 10000)}}});
    FillActions({{.id = 5, .group = 9, .area = 2, .effects = 90}, {.id = 128, .group = 9}});
    BattleUnit& a = Place(0, 1);
    SetAttr(a, 6, 500);
    SetAttr(a, 26, 100);
    a.data.State.Normal = Choice(5);
    BattleUnit& t = Place(1, 4, 1000);
    BattleUnit& side = Place(1, 5, 1000);
    scene()->RecordCommand(0, 1, 5, UnitRef(&t));
    ActionChoice choice{};
    UnitRef target;
    BattleCalc::ChooseScriptedAction(a, choice, target);
    EXPECT_EQ(choice.ActionId, 5);
    EXPECT_EQ(target.Get(), &t);
    BattleSideSetting setting = NewRecord<BattleSideSetting>();
    setting.id = 3;
    const sFightInfo info = BattleCalc::BuildFightInfo(setting, a, target, choice);
    const FightPart& p0 = info.parts[0];
    EXPECT_EQ(p0.row->id, 5);
    EXPECT_EQ(p0.sideValue, 3);
    ASSERT_EQ(p0.targets->size(), 2u);
    EXPECT_EQ((*p0.targets)[0].slot, 4);
    EXPECT_EQ((*p0.targets)[1].slot, 5);
    EXPECT_EQ((*p0.targets)[0].outcome, 2);
    EXPECT_EQ((*p0.targets)[0].damageDealt, 700); // 500 + 0.4 x 500 against no defence
    EXPECT_EQ(t.GetHp(), 300u);
    EXPECT_EQ(side.GetHp(), 999u); // a secondary target with value3 0 takes the least damage, 1
    EXPECT_EQ(a.GetEnergy(), 100);
    EXPECT_FALSE(info.parts[1].InUse());
    EXPECT_FALSE(info.parts[2].InUse());

    // A unit under counter 4 does nothing.
    a.counters[4] = 1;
    const sFightInfo idle = BattleCalc::BuildFightInfo(setting, a, target, choice);
    EXPECT_EQ(idle.parts[0].row->id, 0);
    EXPECT_EQ(idle.parts[0].slot, 1);
    EXPECT_TRUE(idle.parts[0].targets->empty());
    // Counter 5 at 100 always skips, at 0 never.
    a.counters[4] = 0;
    a.counters[5] = 100;
    EXPECT_EQ(BattleCalc::BuildFightInfo(setting, a, target, choice).parts[0].row->id, 0);
}
} // namespace
} // namespace Game
