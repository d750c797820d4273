#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/EntryCountListeners.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"

#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/Player/RecordingInventory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace System;
using namespace Game;

namespace
{
using GameTest::ArrayOf;

RoleRow PsRoleRow(uint16_t id, uint8_t grade, uint8_t type)
{
    RoleRow r = NewRecord<RoleRow>();
    r.id = id;
    r.grade = grade;
    r.type = type;
    return r;
}

ItemRow PsItemRow(uint16_t id, uint8_t kind)
{
    ItemRow r = NewRecord<ItemRow>();
    r.id = id;
    r.kind = kind;
    return r;
}

EquipRecord PsEquip(uint16_t itemId, uint8_t holder, uint8_t bonus = 0)
{
    EquipRecord e = PlayerData::DefaultEquipRecord();
    e.itemId = itemId;
    e.holder = holder;
    e.bonus = bonus;
    return e;
}

RoleRecord PsRole(uint16_t id, uint16_t level = 1)
{
    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = id;
    r.level = level;
    return r;
}

FormationSlot PsSlot(uint8_t role, uint8_t position)
{
    FormationSlot s;
    s.RoleIndex = role;
    s.Position = position;
    return s;
}

Ref<Array<FormationSlot>> PsSlots(std::initializer_list<FormationSlot> used)
{
    Ref<Array<FormationSlot>> a = Array<FormationSlot>::New(PlayerData::kFormationSlots);
    for (FormationSlot& s : *a)
        s = PsSlot(255, 255);
    int32_t i = 0;
    for (const FormationSlot& s : used)
        (*a)[i++] = s;
    return a;
}

class PlayerStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        PlayerData::Tables() = PlayerTables{};
        p = PlayerData::Instance();
    }
    void TearDown() override
    {
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        PlayerData::Tables() = PlayerTables{};
        ConfigTables::ResetRowsForTests();
    }
    PlayerData* p = nullptr;
};
} // namespace

TEST_F(PlayerStateTest, FreshStateHasItsFixedArrays)
{
    EXPECT_EQ(p->GetRoleArrayLength(), 100);
    EXPECT_EQ(p->GetRoleCount(), 0);
    EXPECT_EQ(p->Details->GetLength(), 100);
    EXPECT_EQ(p->Formations->GetLength(), 3);
    for (int32_t f = 0; f < 3; ++f)
    {
        EXPECT_EQ(p->GetFormationValue(f), -1);
        EXPECT_EQ(p->GetFormationSlotValue(f, 0), 0xFFFF);
    }
    ASSERT_EQ(p->Bag->GetLength(), 72);
    EXPECT_EQ(p->GetEquipRecord(71).holder, 255);
    EXPECT_EQ(p->GetBagCapacity(), 12);
    EXPECT_EQ(p->Counters->GetLength(), 100);
    EXPECT_EQ(p->KeyedEntries->GetLength(), 20);
    EXPECT_EQ(p->Flags->GetLength(), 1024);
    EXPECT_EQ(p->FlagsB->GetLength(), 512);
    EXPECT_EQ(p->StepTable->GetLength(), 512);
    EXPECT_EQ(p->StageBytes->GetLength(), 50);
    EXPECT_EQ(p->Buffs->GetLength(), 20);
    EXPECT_EQ(p->GetLevel(), 0);
    EXPECT_EQ(p->GetFirstServerId(), 1);
    EXPECT_EQ(p->GetServerName()->ToUtf8(), "");
}

TEST_F(PlayerStateTest, CurrencyTierAndServerRows)
{
    p->SetMainCurrency(3, 4);
    EXPECT_EQ(p->GetCurrency1(), 7u);
    EXPECT_EQ(p->GetCurrency2(), 7u);

    struct TierListener : Game::IEventListener<Ref<Game::DirectRecord>>
    {
        std::vector<std::pair<int, int>> seen;
        void OnEvent(const Ref<Game::DirectRecord>& record) override
        {
            Ref<Game::TierChange> change = Cast<Game::TierChange>(record);
            seen.emplace_back(change->OldTier, change->NewTier);
        }
    } listener;
    std::vector<std::pair<int, int>>& tiers = listener.seen;
    Game::EventHub::Instance()->AddDirectRecordListener(&listener);
    p->SetTier(4);
    p->SetTier(4);
    p->SetTier(2);
    Game::EventHub::Instance()->RemoveDirectRecordListener(&listener);
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_EQ(tiers[0], std::make_pair(0, 4));
    EXPECT_EQ(tiers[1], std::make_pair(4, 2));

    ConfigTables::SetServerList({{9, "North", "n2"}, {12, "South", "s2"}});
    EXPECT_EQ(PlayerData::GetFirstServerId(), 9);
    EXPECT_EQ(p->GetServerName()->ToUtf8(), ""); // server id 0
    p->SetServerId(12);
    EXPECT_EQ(p->GetServerName()->ToUtf8(), "South");
    EXPECT_EQ(p->GetServerText2()->ToUtf8(), "s2");
    p->SetServerId(13);
    EXPECT_EQ(p->GetServerName()->ToUtf8(), "");
    ConfigTables::SetServerList({});

    const ZorvoEngine::Vector2 r = PlayerData::RotateVector2(1, 0, 90);
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
}

TEST_F(PlayerStateTest, RolesAndCounts)
{
    ConfigTables::FillRoleRows(ArrayOf({PsRoleRow(5, 2, 3), PsRoleRow(6, 4, 1)}));
    StepRow step = NewRecord<StepRow>();
    step.id = 3;
    step.tier = 7;
    ConfigTables::FillStepRows(ArrayOf({step}));

    EXPECT_EQ(p->GetRole(100).roleId, 0);
    EXPECT_EQ(p->GetRole(255).roleId, 0);
    EXPECT_EQ(p->GetRole(-1).roleId, 0);

    p->SetRole(0, PsRole(5, 30), false);
    RoleRecord seven = PsRole(6, 1);
    seven.step = 3;
    seven.rank = 4;
    p->SetRole(7, seven, false);
    RoleRecord eight = PsRole(6, 1);
    eight.step = 1;
    p->SetRole(8, eight, false);
    EXPECT_EQ(p->GetRoleCount(), 3);
    EXPECT_EQ(p->GetLevel(), 30);
    EXPECT_EQ(p->CountRolesWithLevel(1), 2); // slot 0 never counts
    EXPECT_EQ(p->CountRolesByGrade(4, false), 2);
    EXPECT_EQ(p->CountRolesByGrade(3, true), 2);
    EXPECT_EQ(p->CountRolesByGrade(2, false), 0);
    EXPECT_EQ(p->CountRolesByStepTier(7, false), 1); // step 1 has no step row
    EXPECT_EQ(p->CountRolesByStepTier(0, true), 1);
    EXPECT_EQ(p->CountRolesByByte3(4, false), 1);
    EXPECT_EQ(p->GetMainRoleTypeByte(), 3);
    EXPECT_EQ(p->FindRolesById(6)->Count(), 2);

    RoleRecord view = NewRecord<RoleRecord>();
    Ref<Array<uint8_t>> ownBytes = view.bytes;
    p->FillRoleView(7, view);
    EXPECT_EQ(view.roleId, 6);
    EXPECT_EQ(view.step, 3);
    EXPECT_EQ(view.bytes.Get(), ownBytes.Get());
    RoleRecord untouched = NewRecord<RoleRecord>();
    p->FillRoleView(100, untouched);
    EXPECT_EQ(untouched.roleId, 0);

    EXPECT_THROW(p->SetRole(100, PsRole(1), false), ManagedException);
    EXPECT_THROW(p->SetRoleBusyFlag(-1, 1), ManagedException);

    // Removal: the bag is asked to take off what the role wears, the lists are told.
    std::vector<int32_t> unequipped;
    std::vector<int32_t> removed;
    PlayerData::Hooks().HandleUnequip = [&](int32_t bag, int32_t, int32_t) { unequipped.push_back(bag); };
    PlayerData::Hooks().RemoveRoleFromFilter = [&](int32_t role) { removed.push_back(role); };
    p->SetEquipRecord(4, PsEquip(900, 7));
    p->StoreRole(7, NewRecord<RoleRecord>(), true);
    EXPECT_EQ(p->GetRole(7).roleId, 0);
    EXPECT_EQ(unequipped, std::vector<int32_t>{4});
    EXPECT_EQ(removed, std::vector<int32_t>{7});
}

TEST_F(PlayerStateTest, Formations)
{
    p->SetCurrentFormationIndex(2);
    p->SetCurrentFormationIndex(3);
    EXPECT_EQ(p->GetCurrentFormationIndex(), 2);
    p->SetCurrentFormationIndex(0);
    EXPECT_EQ(p->GetFormationPower(), 0);
    EXPECT_EQ(p->GetFormationSlotValue(0, 6), 0);
    EXPECT_EQ(p->GetFormation(7).Value, -1);
    EXPECT_THROW(p->SetFormationValue(3, 1), ManagedException);

    // Role 4 stands in formations 0 and 2; moving it from 0 to 1 leaves it busy.
    p->SetRole(4, PsRole(5), false);
    p->SetRole(9, PsRole(5), false);
    p->SetFormation(0, -1, PsSlots({PsSlot(4, 1), PsSlot(9, 2)}));
    p->SetFormation(2, -1, PsSlots({PsSlot(4, 3)}));
    EXPECT_EQ(p->GetRole(4).flag, 1);
    EXPECT_EQ(p->GetRole(9).flag, 1);
    p->SetFormation(0, -1, PsSlots({}));
    p->SetFormation(1, 5, PsSlots({PsSlot(4, 0)}));
    EXPECT_EQ(p->GetRole(4).flag, 1);
    EXPECT_EQ(p->GetRole(9).flag, 0);
    EXPECT_EQ(p->GetFormationValue(1), 5);
    EXPECT_EQ(p->GetFormationSlotValue(1, 0), 4);

    (*p->Details)[4].power = 30;
    (*p->Details)[9].power = 12;
    p->SetFormation(0, -1, PsSlots({PsSlot(4, 1), PsSlot(9, 2)}));
    EXPECT_EQ(p->GetFormationPower(), 42);
    RoleDetailRecord better = p->GetRoleDetail(9);
    better.power = 20;
    EXPECT_EQ(p->GetFormationPowerWith(9, better), 50);
    EXPECT_EQ(PlayerData::SumDetailPower(p->Details), 42);
}

TEST_F(PlayerStateTest, TemporaryRoles)
{
    p->RemoveTemporaryRoles(); // an empty list only empties the list
    EXPECT_EQ(p->TemporaryRoles->Count(), 0);

    p->SetRole(0, PsRole(1), false);
    p->AddTemporaryRole(33, 12, 2, 4);
    EXPECT_EQ(p->GetRole(1).roleId, 33);
    EXPECT_EQ(p->GetRole(1).level, 12);
    EXPECT_EQ(p->GetFormationSlotValue(0, 2), 1 | (4 << 8));

    const uint16_t before = p->GetFormationSlotValue(0, 0);
    p->PlaceInFirstFormation(1, 0, 4);  // slot 0: refused
    p->PlaceInFirstFormation(1, 3, 10); // position 10: refused
    EXPECT_EQ(p->GetFormationSlotValue(0, 0), before);
    EXPECT_EQ(p->GetFormationSlotValue(0, 3), 0xFFFF);

    p->RemoveTemporaryRoles();
    EXPECT_EQ(p->GetRole(1).roleId, 0);
    EXPECT_EQ(p->GetFormationSlotValue(0, 2), 255 | (4 << 8)); // the position stays
    EXPECT_EQ(p->TemporaryRoles->Count(), 0);

    for (int32_t i = 0; i < 100; ++i)
        p->SetRole(i, PsRole(2), false);
    EXPECT_EQ(p->ReserveTemporaryRole(3, 1), 255);
}

TEST_F(PlayerStateTest, BagCapacityAndRecords)
{
    p->SetExtraBagSlots(0);
    EXPECT_EQ(p->Bag->GetLength(), 12);
    p->SetEquipRecord(11, PsEquip(77, 255));
    p->SetExtraBagSlots(8);
    ASSERT_EQ(p->Bag->GetLength(), 20);
    EXPECT_EQ(p->GetEquipRecord(11).itemId, 77);
    EXPECT_EQ(p->GetEquipRecord(19).holder, 0); // added entries are all zero
    EXPECT_EQ(p->GetEquipRecord(20).itemId, 0);
    p->SetEquipRecord(20, PsEquip(5, 1)); // outside: ignored
    EXPECT_THROW(p->ResetEquipRecord(20), ManagedException);
    p->ResetEquipRecord(19);
    EXPECT_EQ(p->GetEquipRecord(19).holder, 255);

    EquipRecord stack = PsEquip(8, 254);
    stack.quantity = 3;
    p->SetEquipRecord(0, stack);
    p->SetEquipHolder(0, 2);
    EXPECT_EQ(p->GetEquipRecord(0).quantity, 2);
    stack.holder = 255;
    p->SetEquipRecord(1, stack);
    p->SetEquipHolder(1, 2);
    EXPECT_EQ(p->GetEquipRecord(1).quantity, 3);
    EXPECT_EQ(p->GetEquipRecord(1).holder, 2);

    auto inventory = std::make_shared<TestSupport::RecordingInventory>();
    Inventory::Install(inventory);
    p->SetExtraBagSlotsAndRefresh(1);
    Inventory::Install(nullptr);
    EXPECT_EQ(inventory->calls, (std::vector<TestSupport::RecordingInventory::Call>{{"Reload", {}}}));
    EXPECT_EQ(p->CountBagItem(8), 2);
}

TEST_F(PlayerStateTest, EquipmentSlotsFromTheBag)
{
    ConfigTables::FillItemRows(ArrayOf({PsItemRow(1, 114), PsItemRow(2, 110), PsItemRow(3, 115), PsItemRow(4, 50)}));
    p->SetExtraBagSlots(0);
    p->SetRole(5, PsRole(9), false);
    p->SetRole(6, PsRole(9), false);
    p->SetEquipRecord(0, PsEquip(1, 5, 100));
    p->SetEquipRecord(1, PsEquip(1, 5, 100));
    p->SetEquipRecord(2, PsEquip(1, 5, 100));
    p->SetEquipRecord(3, PsEquip(2, 5));
    p->SetEquipRecord(4, PsEquip(2, 6));
    p->SetEquipRecord(5, PsEquip(4, 5)); // kind outside 101-115: never worn
    p->RebuildRoleEquipSlots(5);
    p->RebuildRoleEquipSlots(6);
    const RoleDetailRecord five = p->GetRoleDetail(5);
    EXPECT_EQ((*five.equipSlots)[6], 0);
    EXPECT_EQ((*five.equipSlots)[7], 2); // the third replaces the second
    EXPECT_EQ((*five.equipSlots)[1], 3);
    EXPECT_EQ((*five.equipSlots)[0], 0xFFFF);
    EXPECT_EQ(five.value1, 44); // 300 wraps at 256
    EXPECT_EQ((*p->GetRoleDetail(6).equipSlots)[1], 4);

    // Mount speed from the first main value of the record in position 5 of role 0.
    p->SetRole(0, PsRole(9), false);
    const struct
    {
        uint16_t value;
        int32_t speed;
    } cases[] = {{1250, 25}, {999, 99}, {0, 0}};
    for (const auto& c : cases)
    {
        EquipRecord mount = PsEquip(3, 0);
        (*mount.mainValues)[0] = c.value;
        p->SetEquipRecord(6, mount);
        p->RebuildRoleEquipSlots(0);
        EXPECT_EQ(p->GetMountSpeedValue(), c.speed) << c.value;
    }
    EXPECT_EQ(PlayerData::EquipPositionOfKind(101), 0);
    EXPECT_EQ(PlayerData::EquipPositionOfKind(113), 4);
    EXPECT_EQ(PlayerData::EquipPositionOfKind(200), 0);
}

TEST_F(PlayerStateTest, CalcInputGathersTheRoleContext)
{
    ConfigTables::FillRoleRows(ArrayOf({PsRoleRow(5, 1, 2)}));
    // An empty slot gives an all-zero input, formation position included.
    EXPECT_EQ(p->BuildCalcInputCurrent(3).formationPosition, 0);
    EXPECT_FALSE(p->BuildCalcInputCurrent(3).equipment);

    std::vector<std::pair<int32_t, int32_t>> added;
    PlayerData::Tables().AddStatBonus = [&](int32_t kind, int32_t value, StatBonusSet& set) {
        added.emplace_back(kind, value);
        set.a1 = static_cast<uint16_t>(set.a1 + value);
    };
    PlayerData::Tables().FlagBonuses = [] {
        FlagBonusEntry ignored{0, 10, 1, 5, 2, 6};
        FlagBonusEntry row{1, 10, 3, 7, 4, 8};
        return std::vector<FlagBonusEntry>{ignored, row};
    };

    RoleRecord role = PsRole(5);
    role.flag = 1; // busy
    role.rank = 4;
    for (int32_t i = 0; i < 5; ++i)
        (*role.skills)[i] = RoleSkill{static_cast<uint16_t>(i + 1), static_cast<uint16_t>(1 << i)};
    p->SetRole(3, role, false);
    p->SetFormation(0, -1, PsSlots({PsSlot(3, 7)}));

    RoleCalcInput input = p->BuildCalcInputCurrent(3);
    EXPECT_EQ(input.formationPosition, 7); // placed although the formation binds no equipment
    EXPECT_EQ(input.specialItemId, 0);
    EXPECT_EQ(input.skillLevelTotal, 1 + 2 + 4); // options 0-2 open for role kind 4
    EXPECT_TRUE(added.empty());                  // flag 10 is not set
    p->SetFlag(10);
    input = p->BuildCalcInputCurrent(3);
    EXPECT_EQ(added, (std::vector<std::pair<int32_t, int32_t>>{{3, 7}, {4, 8}}));
    EXPECT_EQ(input.playerBlock.a1, 15);

    // Role kinds and open options.
    const struct
    {
        uint8_t kind;
        int32_t open; // bit i: option i open
    } kinds[] = {{0, 0b00011}, {3, 0b00011}, {4, 0b00111}, {5, 0b01111}, {6, 0b11111}};
    for (const auto& k : kinds)
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(PlayerData::IsOptionOpen(i, k.kind), ((k.open >> i) & 1) != 0) << int(k.kind) << " " << i;

    // Not busy: no formation position.
    p->SetRoleBusyFlag(3, 0);
    EXPECT_EQ(p->BuildCalcInputCurrent(3).formationPosition, 255);
    EXPECT_THROW(p->BuildCalcInputCurrent(100), ManagedException);
}

TEST_F(PlayerStateTest, SkillBonusesOfTheMainRole)
{
    ConfigTables::FillRoleRows(ArrayOf({PsRoleRow(5, 1, 2)}));
    BattleActionRow action = NewRecord<BattleActionRow>();
    action.id = 40;
    action.kind = 9;
    action.effectSetId = 70;
    ConfigTables::FillBattleActionRows(ArrayOf({action}));
    EffectSetRow effects = NewRecord<EffectSetRow>();
    effects.id = 70;
    (*effects.entries)[0] = RoleEffectSlot{13, 0, 28, 10, 5, 0};
    (*effects.entries)[1] = RoleEffectSlot{14, 0, 29, 10, 5, 0};
    (*effects.entries)[2] = RoleEffectSlot{15, 0, 1, 99, 0, 0};
    ConfigTables::FillEffectSetRows(ArrayOf({effects}));
    PlayerData::Tables().Skills = [] {
        return std::vector<SkillEntry>{{2, 1, 3, 40}, {3, 1, 3, 40}, {2, 1, 0, 40}};
    };
    std::vector<std::pair<int32_t, int32_t>> low;
    std::vector<std::pair<int32_t, int32_t>> high;
    StatBonusSet* lowSet = nullptr;
    PlayerData::Tables().AddStatBonus = [&](int32_t kind, int32_t value, StatBonusSet& set) {
        (&set == lowSet ? low : high).emplace_back(kind, value);
    };
    p->SetRole(0, PsRole(5), false);
    Ref<Array<uint8_t>> page = Array<uint8_t>::New(48);
    p->SetSkillPage(1, page);
    p->SetSkillLevel(1, 2, 3);
    StatBonusSet l{};
    StatBonusSet h{};
    lowSet = &l;
    p->ComputeSkillBonuses(l, h);
    EXPECT_EQ(low, (std::vector<std::pair<int32_t, int32_t>>{{28, 20}}));
    EXPECT_EQ(high, (std::vector<std::pair<int32_t, int32_t>>{{29, -20}}));

    // A skill row naming a page that was never received is a data error.
    PlayerData::Tables().Skills = [] { return std::vector<SkillEntry>{{2, 4, 1, 40}}; };
    EXPECT_THROW(p->ComputeSkillBonuses(l, h), ManagedException);
    // A row beyond the five pages is a role option of a slot no page holds (the table serves the
    // options too, whose slots run to 25): it gives nothing and stops nothing.
    low.clear();
    high.clear();
    PlayerData::Tables().Skills = [] { return std::vector<SkillEntry>{{2, 5, 1, 40}, {2, 1, 3, 40}}; };
    EXPECT_NO_THROW(p->ComputeSkillBonuses(l, h));
    EXPECT_EQ(low, (std::vector<std::pair<int32_t, int32_t>>{{28, 20}}));
}

TEST_F(PlayerStateTest, SkillPages)
{
    Ref<Array<uint8_t>> page = Array<uint8_t>::New(48);
    p->SetSkillPage(0, page);
    p->SetSkillPage(5, Array<uint8_t>::New(48)); // not a page
    p->SetSkillLevel(0, 48, 9);
    p->SetSkillLevel(0, 0, 4);
    p->SetSkillLevel(3, 0, 4); // page 3 not received
    EXPECT_EQ((*p->GetSkillPage(0))[0], 4);
    EXPECT_FALSE(p->GetSkillPage(3));
    EXPECT_FALSE(p->GetSkillPage(5));
    p->ClearSkillPages();
    EXPECT_EQ((*page)[0], 0);
}

namespace
{
void PsBuffTables(PlayerStateTest*)
{
    // Definition row r: kind byte and buff row; buff row n: one effect.
    PlayerData::Tables().BuffDefinitionOf = [](uint16_t id) {
        switch (id)
        {
        case 1: return BuffDefinition{102, 10}; // kind 2, effect 32 selector 0
        case 2: return BuffDefinition{114, 11}; // kind 14, effect 32 selector 1
        case 3: return BuffDefinition{105, 10}; // kind 5
        case 4: return BuffDefinition{102, 12}; // unknown effect
        case 5: return BuffDefinition{102, 99}; // a buff row the table lacks
        default: return BuffDefinition{};
        }
    };
    EffectSetRow gain = NewRecord<EffectSetRow>();
    gain.id = 10;
    (*gain.entries)[0] = RoleEffectSlot{32, 150, 0, 0, 0, 0};
    EffectSetRow loss = NewRecord<EffectSetRow>();
    loss.id = 11;
    (*loss.entries)[0] = RoleEffectSlot{32, 150, 1, 0, 0, 0};
    EffectSetRow odd = NewRecord<EffectSetRow>();
    odd.id = 12;
    (*odd.entries)[0] = RoleEffectSlot{90, 1, 0, 0, 0, 0};
    ConfigTables::FillEffectSetRows(ArrayOf({gain, loss, odd}));
}
} // namespace

TEST_F(PlayerStateTest, Buffs)
{
    PsBuffTables(this);
    p->ApplyBuff(1, 0);
    EXPECT_EQ(p->SumBuffValues(32), 150);
    EXPECT_EQ(p->SumBuffValues(31), 0);
    p->ApplyBuff(2, 1);
    EXPECT_EQ(p->SumBuffValues(32), 0);
    p->ApplyBuff(3, 2); // kind 5 never counts
    EXPECT_EQ(p->SumBuffValues(32), 0);
    EXPECT_EQ(p->GetBuff(2).Gain, 150);

    // Ending a kind-2 buff clears its gain and its row; the other slots keep theirs.
    p->ApplyBuff(0, 0);
    EXPECT_EQ(p->GetBuff(0).Gain, 0);
    EXPECT_EQ(p->GetBuff(0).BuffRowId, 0);
    EXPECT_EQ(p->GetBuff(1).Loss, 150);
    EXPECT_EQ(p->SumBuffValues(32), -150);
    // Ending a buff of another kind resets its own slot only.
    p->ApplyBuff(0, 2);
    EXPECT_EQ(p->GetBuff(2).BuffRowId, 0);
    EXPECT_EQ(p->GetBuff(1).BuffRowId, 11);
    // An unknown effect resets its own slot only.
    p->ApplyBuff(4, 3);
    EXPECT_EQ(p->GetBuff(3).BuffRowId, 0);
    EXPECT_EQ(p->GetBuff(1).Loss, 150);

    EXPECT_THROW(p->ApplyBuff(1, 20), ManagedException);
    EXPECT_THROW(p->ApplyBuff(5, 4), ManagedException); // no buff row
    EXPECT_EQ(p->GetBuff(4).Kind, 2);
    // A missing definition names buff row 0, which the table answers with its default row (all
    // zero entries): an unknown effect, so the slot is reset.
    p->ApplyBuff(9, 5);
    EXPECT_EQ(p->GetBuff(5).Kind, 0);
    EXPECT_EQ(p->GetBuff(5).BuffRowId, 0);
    p->ResetBuffs();
    EXPECT_EQ(p->SumBuffValues(32), 0);
}

namespace
{
std::vector<StageEntry> g_PsStages;

StageEntry PsStage(uint32_t key, uint8_t kind, uint16_t first)
{
    StageEntry s;
    s.key = key;
    s.kind = kind;
    s.starFlags[0] = first;
    s.starFlags[1] = static_cast<uint16_t>(first + 1);
    s.starFlags[2] = static_cast<uint16_t>(first + 2);
    return s;
}
} // namespace

TEST_F(PlayerStateTest, StageStars)
{
    // Mode 2, chapter 1: stages 3 (last digit 5), 1 and 2 (last digit 1); stage 4 has no stars.
    g_PsStages = {PsStage(201035, 0, 1), PsStage(201011, 0, 10), PsStage(201021, 0, 20), PsStage(201041, 4, 30)};
    PlayerData::Tables().Stages = [] { return g_PsStages; };
    PlayerData::Tables().CountChapterStages = [](uint8_t mode, int32_t chapter) {
        return mode == 2 && chapter == 1 ? 2 : 0;
    };
    p->CompleteLogin();
    EXPECT_EQ(p->GetStageStars(201005).MaxStars, 6);
    EXPECT_EQ(p->GetStageStars(201001).MaxStars, 6);
    EXPECT_EQ(p->GetStageStars(201041).MaxStars, 3);
    EXPECT_EQ(p->GetStageStars(999).MaxStars, 0);

    p->SetFlagB(1, 10);
    p->SetFlagB(1, 20);
    p->SetFlagB(1, 21);
    p->SetFlagB(1, 30); // kind 4: never counted
    p->ComputeStageStars();
    p->ComputeStageStars(); // chapter sums are not added twice
    EXPECT_EQ(p->GetStageStars(201011).Stars, 1);
    EXPECT_EQ(p->GetStageStars(201021).Stars, 2);
    EXPECT_EQ(p->GetStageStars(201001).Stars, 3);
    EXPECT_EQ(p->GetStageStars(201041).Stars, 0);
    EXPECT_EQ(p->GetLastClearedStage(), 201021u); // the last in table order, not the latest set

    p->SetFlagB(1, 11);
    p->UpdateStageStars();
    EXPECT_EQ(p->GetStageStars(201011).Stars, 2);
    EXPECT_EQ(p->GetStageStars(201001).Stars, 4);
    p->SetFlagB(2, 11);
    p->UpdateStageStars();
    EXPECT_EQ(p->GetStageStars(201011).Stars, 1);
    EXPECT_EQ(p->GetStageStars(201001).Stars, 3);

    p->ResetStageStars();
    EXPECT_EQ(p->GetStageStars(201001).Stars, 0);
    EXPECT_EQ(p->GetStageStars(201001).MaxStars, 6);
    EXPECT_THROW(p->SetStageStarCount(5, 1), ManagedException);
    EXPECT_EQ(PlayerData::ChapterKeyOf(201035), 201005u);
}

TEST_F(PlayerStateTest, WalkOrderState)
{
    p->SetWalkTargetValues(12, 2, -1, 1, 0);
    p->SetPendingTargetValues(12, 2, -1, 1, 0, 0);
    p->SetCurrentMapId(12);
    p->SceneReadyHandled = true;
    p->ClearWalkTargetIfHere();
    EXPECT_EQ(p->GetWalkTarget().SceneId, 0);
    EXPECT_EQ(p->GetWalkTarget().Marker, 255);
    EXPECT_EQ(p->GetPendingState(), 4);
    EXPECT_FALSE(p->SceneReadyHandled);

    int32_t battle = 2;
    PlayerData::Hooks().LastBattleResult = [&] { return battle; };
    const struct
    {
        uint8_t state;
        int32_t result;
        bool allowed;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 1, false}, {3, 0, true}, {4, 9, true}};
    for (const auto& c : cases)
    {
        p->SetPendingTargetValues(1, 0, 0, 0, 0, c.state);
        battle = c.result;
        EXPECT_EQ(p->IsPendingWalkAllowed(), c.allowed) << int(c.state) << " " << c.result;
    }

    WalkTarget t = NewRecord<WalkTarget>();
    t.SceneId = 4;
    p->SetPendingTarget(t);
    EXPECT_EQ(p->GetPendingState(), 3);
    p->OnHomeEvent(8);
    EXPECT_EQ(p->GetPendingState(), 4);
    EXPECT_EQ(p->GetPendingTarget().SceneId, 0);
}

TEST_F(PlayerStateTest, LogoutKeepsRolesAndClearsProgress)
{
    g_PsStages = {PsStage(101011, 0, 1)};
    PlayerData::Tables().Stages = [] { return g_PsStages; };
    p->SetRole(0, PsRole(5, 40), false);
    p->SetFlag(3);
    p->AddCounter(7, 1);
    p->SetEquipRecord(2, PsEquip(9, 0));
    p->SetValue458(3);
    p->SetLoaded(true);
    p->InitStageStars();
    p->SetFlagB(1, 1);
    p->ComputeStageStars();
    p->ResetForLogout();
    EXPECT_EQ(p->GetLevel(), 0);
    EXPECT_EQ(p->GetRole(0).roleId, 5);
    EXPECT_FALSE(p->HasFlag(3));
    EXPECT_FALSE(p->HasCounter(7));
    EXPECT_EQ(p->GetEquipRecord(2).itemId, 0);
    EXPECT_EQ(p->GetEquipRecord(2).holder, 255);
    EXPECT_EQ(p->GetValue458(), 0);
    EXPECT_FALSE(p->Loaded);
    EXPECT_EQ(p->GetStageStars(101011).Stars, 0);
    EXPECT_EQ(p->GetStageStars(101011).MaxStars, 3);
}

TEST(EntryCountListeners, CountsOfTheirEntry)
{
    EntryCountHooks& h = GetEntryCountHooks();
    std::vector<int32_t> counts;
    std::vector<int32_t> extras;
    int32_t refreshed = 0;
    h.Win125BaseValue = [] { return uint16_t{5}; };
    h.Win125ByteValue = [] { return uint8_t{0}; };
    h.Win130BaseValue = [] { return uint16_t{2}; };
    h.SetWin34Count = [&](uint16_t c) { counts.push_back(c); };
    h.SetWin34Extra = [&](uint8_t e) { extras.push_back(e); };
    h.RefreshWin34 = [&] { ++refreshed; };

    Win34CountListener50 fifty;
    EntryCountAnswer answer{{50, EntryCount{50, 3}}, {7, EntryCount{7, 9}}};
    fifty.OnAnswer(false, &answer); // not arrived: ignored even with the entry
    fifty.OnAnswer(true, nullptr);
    EXPECT_TRUE(counts.empty());
    fifty.OnAnswer(true, &answer);
    EXPECT_EQ(fifty.count, 3);
    EXPECT_EQ(counts, std::vector<int32_t>{65534}); // 3 - 5 - 0 wraps
    EXPECT_EQ(extras, std::vector<int32_t>{0});
    EXPECT_EQ(refreshed, 1);

    Win34CountListener65 sixtyFive;
    sixtyFive.OnAnswer(true, &answer); // no entry 65: nothing
    EXPECT_EQ(counts.size(), 1u);
    EntryCountAnswer other{{65, EntryCount{65, 10}}};
    sixtyFive.OnAnswer(true, &other);
    EXPECT_EQ(counts.back(), 8);
    EXPECT_EQ(extras.size(), 1u); // the extra field is left unchanged
    h = EntryCountHooks{};
}

TEST_F(PlayerStateTest, AccountEntry)
{
    EXPECT_FALSE(p->GetAccountEntry()->HasAccountName());
    EXPECT_EQ(p->GetAccountName()->ToUtf8(), "");
    EXPECT_EQ(p->GetAccountEntry()->ServerIds->Count(), 0);
    p->ReloadAccountEntry(); // no store installed: the entry stays
    PlayerData::Hooks().StoredAccountEntry = [] {
        Ref<AccountEntry> e = AccountEntry::Create();
        e->AccountName = String::New("a");
        e->ServerIds->Add(7);
        return e;
    };
    p->ReloadAccountEntry();
    EXPECT_TRUE(p->GetAccountEntry()->HasAccountName());
    EXPECT_FALSE(p->AccountNameHasMarker());
    p->GetAccountEntry()->AccountName = String::New(u"x#guest1");
    EXPECT_TRUE(p->AccountNameHasMarker());
}

TEST_F(PlayerStateTest, FormationUnits)
{
    p->SetRole(2, PsRole(5), false);
    p->SetRole(3, PsRole(6), false);
    (*p->Details)[2].secondaries.attr9 = 100;
    p->SetFormation(0, -1, PsSlots({PsSlot(2, 4), PsSlot(3, 5), PsSlot(9, 6)}));
    std::vector<uint16_t> words;
    PlayerData::Hooks().UnitFromRole = [&](uint16_t word, const RoleRecord& role, const RoleDetailRecord&) {
        words.push_back(word);
        BattleUnitRecord u = BattleUnitRecord::Create();
        u.RoleId = role.roleId;
        return u;
    };
    const Ref<Array<BattleUnitRecord>> units = p->BuildFormationUnits();
    ASSERT_EQ(units->GetLength(), 6);
    EXPECT_EQ((*units)[0].RoleId, 5);
    EXPECT_EQ((*units)[1].Side, 255); // no attribute 9: a default unit
    EXPECT_EQ((*units)[2].RoleId, 0);
    EXPECT_EQ(words, std::vector<uint16_t>{2 | (4 << 8)});
}
