// Role bonuses: each condition kind held or not for a role in and out of the formation, filtered
// evaluations, the flags of newly active bonuses, effect texts and action-replacing bonuses.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Records/BitFlags.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Text/GameUtil.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;

using GameTest::ArrayOf;

TalentRow RsBonus(uint16_t id, uint8_t kind, std::initializer_list<uint16_t> params, uint8_t effect = 0, uint16_t value = 0)
{
    TalentRow t = NewRecord<TalentRow>();
    t.id = id;
    t.value3 = kind;
    GameTest::FillFront(t.value4, params);
    t.bonus1Attr = effect;
    t.bonus1Value = value;
    return t;
}

RoleRow RsRoleRow(uint16_t id, uint16_t base, uint8_t kind, uint8_t category, std::initializer_list<uint16_t> bonuses)
{
    RoleRow r = NewRecord<RoleRow>();
    r.id = id;
    r.characterId = base;
    r.group = kind;
    r.category = category;
    GameTest::FillFront(r.talentIds, bonuses);
    return r;
}

class RoleStatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        // Bonuses: 1 general of row 3 in the formation; 2 wears item 50; 3 two of role kind 2;
        // 4 one of category 7; 5 knows action 900; 6 formation item kind 4; 7 step tier 2;
        // 8 a worn item of item 51's set; 9 kind 8 with item 0; 10 kind 3 with count 0.
        ConfigTables::FillTalentRows(ArrayOf({RsBonus(1, 1, {3}), RsBonus(2, 2, {50}), RsBonus(3, 3, {2, 2}),
                                             RsBonus(4, 4, {7, 1}), RsBonus(5, 5, {900}), RsBonus(6, 6, {4}),
                                             RsBonus(7, 7, {2}), RsBonus(8, 8, {51}), RsBonus(9, 8, {0}),
                                             RsBonus(10, 3, {5, 0}), RsBonus(11, 9, {1}), RsBonus(12, 1, {})}));
        ConfigTables::FillRoleRows(ArrayOf({RsRoleRow(1, 1, 0, 0, {1, 2, 3, 4, 5, 6}), RsRoleRow(2, 2, 0, 0, {7, 8, 9, 10, 11, 12}),
                                           RsRoleRow(3, 30, 2, 7, {}), RsRoleRow(4, 40, 2, 0, {})}));
        ItemRow item50 = NewRecord<ItemRow>();
        item50.id = 50;
        item50.setId = 5;
        item50.value6 = 4;
        ItemRow item51 = NewRecord<ItemRow>();
        item51.id = 51;
        item51.setId = 5;
        ConfigTables::FillItemRows(ArrayOf({item50, item51}));
        StepRow step = NewRecord<StepRow>();
        step.id = 3;
        step.tier = 2;
        ConfigTables::FillStepRows(ArrayOf({step}));
        PlayerData* p = PlayerData::Instance();
        Role(0, 1);
        Role(1, 3);
        Role(2, 4);
        Role(3, 2);
        EquipRecord worn = PlayerData::DefaultEquipRecord();
        worn.itemId = 50;
        p->SetEquipRecords(ArrayOf({worn}));
        equip = Array<uint16_t>::New(10);
        for (uint16_t& e : *equip)
            e = 0xFFFF;
        (*equip)[0] = 0;
    }
    void TearDown() override
    {
        PlayerData::Release();
        PlayerData::Hooks() = PlayerHooks{};
        ConfigTables::ResetRowsForTests();
    }
    static void Role(int32_t index, uint16_t id, uint8_t step = 0)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = id;
        r.level = 1;
        r.step = step;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    static FormationRecord Formation(std::initializer_list<uint8_t> roles, int32_t value = -1)
    {
        FormationRecord f = NewRecord<FormationRecord>();
        f.Value = value;
        int32_t i = 0;
        for (FormationSlot& s : *f.Slots)
            s.RoleIndex = 255;
        for (uint8_t r : roles)
            (*f.Slots)[i++].RoleIndex = r;
        return f;
    }
    Ref<Array<uint16_t>> equip;
};

TEST_F(RoleStatTest, EachConditionKindSetsOrClearsItsBit)
{
    // Role 0 in a formation with role 1 (row 3: kind 2, category 7) and role 2 (row 4: kind 2).
    const FormationRecord f = Formation({0, 1, 2}, 0);
    uint8_t mask = 0;
    RoleStatCtrl::EvaluateBonuses(mask, 0, 0, equip, &f);
    // Bonuses 1-6 hold: the general of row 3, item 50 worn, two of kind 2, one of category 7, ...
    EXPECT_EQ(mask & 0x3F, 0x2F) << "all but the action (5)";
    EXPECT_FALSE(BitFlags::TestBit(mask, 5)) << "action 900 is not known";
    EXPECT_TRUE(BitFlags::TestBit(mask, 6)) << "the formation's item 50 has formation kind 4";

    // Out of the formation the kinds 1, 3 and 4 are cleared even though their roles are in it.
    const FormationRecord without = Formation({1, 2}, 0);
    RoleStatCtrl::EvaluateBonuses(mask, 0, 0, equip, &without);
    EXPECT_FALSE(BitFlags::TestBit(mask, 1));
    EXPECT_FALSE(BitFlags::TestBit(mask, 3));
    EXPECT_FALSE(BitFlags::TestBit(mask, 4));
    EXPECT_TRUE(BitFlags::TestBit(mask, 2)) << "worn items do not need the formation";
    EXPECT_FALSE(BitFlags::TestBit(mask, 6));
}

TEST_F(RoleStatTest, FilteredEvaluationsKeepOtherKindsAndKindEightWithoutItemKeepsItsBit)
{
    const FormationRecord f = Formation({3}, -1);
    Role(3, 2, 3); // row 2's bonuses at step 3 (tier 2)
    uint8_t mask = 0xFF;
    RoleStatCtrl::EvaluateBonuses(mask, 3, 7, equip, &f);
    EXPECT_EQ(mask, 0xFF) << "only kind 7 is evaluated (it holds); the rest keep their bits";
    mask = 0;
    RoleStatCtrl::EvaluateBonuses(mask, 3, 0, equip, &f);
    EXPECT_TRUE(BitFlags::TestBit(mask, 1)) << "tier 2 reached";
    EXPECT_TRUE(BitFlags::TestBit(mask, 2)) << "item 50 shares item 51's set";
    EXPECT_FALSE(BitFlags::TestBit(mask, 3)) << "kind 8 with item 0 leaves the bit as it was";
    EXPECT_TRUE(BitFlags::TestBit(mask, 4)) << "a count of 0 holds in the formation";
    EXPECT_FALSE(BitFlags::TestBit(mask, 5)) << "kinds outside 1-8 never hold";
    EXPECT_FALSE(BitFlags::TestBit(mask, 6)) << "kind 1 without a row id does not hold";
    mask = 0x04;
    RoleStatCtrl::EvaluateBonuses(mask, 3, 0, equip, &f);
    EXPECT_TRUE(BitFlags::TestBit(mask, 3));
    // An empty role leaves the mask.
    mask = 0x55;
    RoleStatCtrl::EvaluateBonuses(mask, 40, 0, equip, &f);
    EXPECT_EQ(mask, 0x55);
}

TEST_F(RoleStatTest, MissingRowsAndRecordsHoldNothing)
{
    // Row 5: a bonus id without a row, then item 50 worn, item 51's set worn, formation item kind 4.
    ConfigTables::FillRoleRows(ArrayOf({RsRoleRow(1, 1, 0, 0, {1, 2, 3, 4, 5, 6}), RsRoleRow(5, 50, 0, 0, {99, 2, 8, 6})}));
    Role(4, 5);
    // Equipment and the formation's item point past the one equipment record.
    Ref<Array<uint16_t>> past = Array<uint16_t>::New(2);
    (*past)[0] = 7;
    (*past)[1] = 0xFFFF;
    const FormationRecord f = Formation({0, 4}, 9);
    uint8_t mask = 0xFF;
    RoleStatCtrl::EvaluateBonuses(mask, 4, 0, past, &f);
    // No bonus row, no worn item, no set, no formation item; ids 0 (positions 4, 5) hold nothing
    // either, and the positions past the row's list (6, 7) keep their bits.
    EXPECT_EQ(mask, 0xC0);
    // The same role wearing record 0 (item 50, set 5) with the formation's item on it.
    const FormationRecord g = Formation({0, 4}, 0);
    RoleStatCtrl::EvaluateBonuses(mask, 4, 0, equip, &g);
    EXPECT_EQ(mask & 0x0F, 0x0E);
    // A role whose row is gone leaves its mask.
    Role(5, 77);
    mask = 0x5A;
    RoleStatCtrl::EvaluateBonuses(mask, 5, 0, equip, &g);
    EXPECT_EQ(mask, 0x5A);
}

TEST_F(RoleStatTest, EvaluationsFollowTheBonusRowsAsTheyChange)
{
    // Role 0 (row 1) alone in the formation: only its worn-item bonus (2) holds.
    const FormationRecord f = Formation({0}, -1);
    auto evaluate = [&] {
        uint8_t mask = 0;
        RoleStatCtrl::EvaluateBonuses(mask, 0, 0, equip, &f);
        return mask & 0x3F;
    };
    ASSERT_EQ(evaluate(), 0x02);
    // The table filled again: bonus 2 now asks for item 51, bonus 5 for the step tier 0.
    ConfigTables::FillTalentRows(ArrayOf({RsBonus(1, 1, {3}), RsBonus(2, 2, {51}), RsBonus(5, 7, {0})}));
    EXPECT_EQ(evaluate(), 0x10);
    // A row set and one removed through the table itself.
    const Ref<Dictionary<uint16_t, TalentRow>> rows = ConfigTables::Win71Rows();
    rows->set_Item(2, RsBonus(2, 2, {50}));
    EXPECT_EQ(evaluate(), 0x12);
    rows->Remove(5);
    EXPECT_EQ(evaluate(), 0x02);
    rows->Add(6, RsBonus(6, 7, {0}));
    EXPECT_EQ(evaluate(), 0x22);
    EXPECT_EQ(ConfigTables::FindTalentRow(6)->value3, 7);
    EXPECT_EQ(ConfigTables::FindTalentRow(5), nullptr);
    // No table at all: nothing holds, and the rows found before are not handed out.
    ConfigTables::ResetRowsForTests();
    EXPECT_EQ(ConfigTables::FindTalentRow(2), nullptr);
    EXPECT_EQ(ConfigTables::TalentRowsStamp(), 0u);
}

TEST_F(RoleStatTest, NewBonusesAreFlaggedForARoleInTheCurrentFormation)
{
    PlayerData* p = PlayerData::Instance();
    p->SetFormationSlotRaw(p->GetCurrentFormationIndex(), 0, FormationSlot{0, 0});
    Win13Ctrl::Instance()->LoadFormations();
    RoleDetailRecord before = NewRecord<RoleDetailRecord>();
    RoleDetailRecord after = NewRecord<RoleDetailRecord>();
    before.talentBits = 0x01;
    after.talentBits = 0x03; // bonus 2 (kind 2) became active
    const RoleDetailRecord flagged = RoleStatCtrl::FlagNewBonuses(0, after, before, 2);
    EXPECT_EQ(flagged.other->Data()[1], 1);
    EXPECT_EQ(flagged.other->Data()[0], 0);
    EXPECT_EQ(after.other->Data()[1], 0) << "the argument is not changed";
    const RoleDetailRecord active = RoleStatCtrl::FlagActiveBonuses(0, after, 1);
    EXPECT_EQ(active.other->Data()[0], 1);
    // Out of the formation nothing is flagged.
    EXPECT_EQ(RoleStatCtrl::FlagActiveBonuses(1, after, 1).other->Data()[0], 0);
}

TEST_F(RoleStatTest, TheLaterActiveReplacingBonusWins)
{
    ConfigTables::FillTalentRows(ArrayOf({RsBonus(1, 2, {50}, 103, 700), RsBonus(2, 2, {50}, 103, 800), RsBonus(3, 2, {50}, 102, 900)}));
    ConfigTables::FillRoleRows(ArrayOf({RsRoleRow(1, 1, 0, 0, {1, 2, 3})}));
    RoleRecord r = PlayerData::Instance()->GetRole(0);
    r.skills->Data()[0] = {100, 1};
    r.skills->Data()[1] = {200, 1};
    RoleDetailRecord d = NewRecord<RoleDetailRecord>();
    d.talentBits = 0x07;
    EXPECT_EQ(RoleStatCtrl::GetEffectiveAction(0, r, d), 800);
    EXPECT_EQ(RoleStatCtrl::GetEffectiveAction(1, r, d), 900);
    d.talentBits = 0x01;
    EXPECT_EQ(RoleStatCtrl::GetEffectiveAction(0, r, d), 700);
    EXPECT_EQ(RoleStatCtrl::GetEffectiveAction(1, r, d), 200);
    EXPECT_EQ(RoleStatCtrl::GetEffectiveAction(2, r, d), 0);
}

TEST_F(RoleStatTest, TenthStatsShowTheirIntegerPartAndSuffix)
{
    auto texts = ConfigTables::TextTable::New();
    texts->Add(RoleStatCtrl::kStatText, String::New("%112&0% +%112&1%"));
    ConfigTables::SetTextTable(texts);
    ConfigTables::FillTalentRows(ArrayOf({RsBonus(1, 2, {50}, 30, 155), RsBonus(2, 2, {50}, 5, 12), RsBonus(3, 2, {50}, 99, 1)}));
    const std::string tenth = RoleStatCtrl::DescribeBonusEffect(1)->ToUtf8();
    EXPECT_NE(tenth.find("+15%"), std::string::npos) << "[" << tenth << "]";
    const std::string plain = RoleStatCtrl::DescribeBonusEffect(2)->ToUtf8();
    EXPECT_NE(plain.find("+12"), std::string::npos) << plain;
    EXPECT_EQ(RoleStatCtrl::DescribeBonusEffect(3)->ToUtf8(), "");
    ConfigTables::ResetForTests();
}

// Condition texts of each kind: names of owned generals and items in the met colour, the rest
// grey; the row's own general is not listed; unknown kinds and kind 8 without an item are empty.
TEST_F(RoleStatTest, ConditionTextsNameWhatEachKindAsksForInMetOrGreyColours)
{
    auto texts = ConfigTables::TextTable::New();
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {20228, "G:%112&0%"}, {20229, "I:%112&0%"}, {20230, "K:%112&0% x%112&1%"}, {20231, "C:%112&0% x%112&1%"},
             {20232, "A:%112&0%"}, {20234, "T:%112&0%"}, {69963, "Cavalry"}, {69502, "Tier2"}, {301, "Zhang"},
             {401, "Ma"}, {501, "Sword"}, {511, "Bow"}, {901, "Charge"}, {75005, "SetA"}, {77005, "SetB"}})
        texts->Add(id, String::New(text));
    ConfigTables::SetTextTable(texts);
    Ref<Array<RoleRow>> roles = ArrayOf({RsRoleRow(1, 1, 0, 0, {}), RsRoleRow(3, 30, 2, 7, {}), RsRoleRow(4, 40, 2, 0, {}),
                                        RsRoleRow(5, 1, 0, 0, {})});
    (*roles)[1].nameTextId = 301;
    (*roles)[2].nameTextId = 401;
    ConfigTables::FillRoleRows(roles);
    ItemRow sword = NewRecord<ItemRow>();
    sword.id = 50;
    sword.nameTextId = 501;
    sword.setId = 5;
    ItemRow bow = NewRecord<ItemRow>();
    bow.id = 51;
    bow.nameTextId = 511;
    bow.setId = 5;
    bow.flags = 1 << 9; // bit 10: the second set-name range
    ConfigTables::FillItemRows(ArrayOf({sword, bow}));
    BattleActionRow charge = NewRecord<BattleActionRow>();
    charge.id = 900;
    charge.nameTextId = 901;
    ConfigTables::FillBattleActionRows(ArrayOf({charge}));
    // Generals 3 (owned: role slot 1) and 4 (base 40, not owned), 5 shares role 1's general.
    ConfigTables::FillTalentRows(ArrayOf({RsBonus(1, 1, {5, 3, 0, 4}), RsBonus(2, 2, {50, 51}), RsBonus(3, 3, {2, 4}),
                                         RsBonus(4, 4, {7, 1}), RsBonus(5, 5, {900}), RsBonus(7, 7, {2}),
                                         RsBonus(8, 8, {51}), RsBonus(9, 8, {0}), RsBonus(10, 9, {1}), RsBonus(11, 7, {0})}));
    Role(1, 3);
    PlayerData::Instance()->SetRole(2, NewRecord<RoleRecord>(), false);
    PlayerData::Instance()->SetRoleCapacity(8);
    const std::string met = "<color=#F7F253FF>", grey = "<color=#999999FF>", end = "</color>";
    struct Case
    {
        uint16_t bonus;
        bool highlight;
        std::string text;
    } cases[] = {
        {1, false, "G:" + met + "Zhang" + end + ", " + grey + "Ma" + end},
        {2, false, "I:" + grey + "Sword" + end + ", " + grey + "Bow" + end},
        {3, false, "K:Cavalry x4"},
        {4, false, "C:" + GameUtil::GetCategoryName(7)->ToUtf8() + " x1"},
        {5, true, "A:" + met + "Charge" + end},
        {5, false, "A:" + grey + "Charge" + end},
        {7, false, "T:Tier2"},
        {11, false, "T:"},
        {8, true, met + "SetB" + end},
        {9, true, ""},
        {10, true, ""},
        {99, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoleStatCtrl::DescribeBonusCondition(c.bonus, 1, c.highlight)->ToUtf8(), c.text) << "bonus " << c.bonus;
    ConfigTables::ResetForTests();
}
} // namespace
} // namespace Game
