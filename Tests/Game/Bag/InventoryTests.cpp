// The bag against the test game server's bag replies, its capacity answers and its list builders.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Tests/Game/Bag/BagTestSupport.h"

#include <gtest/gtest.h>

using namespace BagTest;

namespace
{

class InventoryTest : public BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        FillRows({
            {kSword, 101, 2, 10, 1, 100, 200, 50, 0x0002},
            {kSpear, 102, 3, 20, 2, 50, 150},
            {kArmour, 110, 1, 5},
            {kRing, 114, 2, 1},
            {kShard, 116, 2, 0, 1, 7, 0, 0, 0, 5},
            {kCharm, 151, 1},
            {kPotion, 160, 1, 0, 0, 0, 0, 10},
            {kPack, 194, 1},
        });
    }
    // The player's records, then a rebuild of the bag.
    void Load(uint16_t capacity, const std::vector<std::pair<uint16_t, RecordShape>>& records)
    {
        Player()->SetExtraBagSlots(capacity);
        for (const auto& [slot, held] : records)
            Player()->SetEquipRecord(slot, MakeRecord(held));
        bag->Reload();
    }
};

TEST_F(InventoryTest, AFullBagListFillsTheMapsByCategoryOnceAfterLogin)
{
    Deliver(3, 1,
            BagList(10, {{0, {kSword, 1, 0, 150}},
                         {1, {kSpear, 1, 0, 90, 120, 0}},
                         {2, {kArmour}},
                         {3, {kPotion, 200}},
                         {4, {kPotion, 100}},
                         {5, {kShard, 7}},
                         {6, {999}},
                         {7, {kCharm, 1, 0, 0, 0, 255, 3}}}));
    EXPECT_TRUE(bag->IsLoaded());
    // The record without an item row never becomes an entry.
    EXPECT_EQ(bag->GetCount(), 7);
    EXPECT_EQ(Slots(bag->EquipA().Entries()), (std::vector<int>{0, 1}));
    EXPECT_EQ(Slots(bag->EquipB().Entries()), (std::vector<int>{2}));
    EXPECT_EQ(Slots(bag->Others().Entries()), (std::vector<int>{3, 4, 5, 7}));
    EXPECT_EQ(bag->CountById(kPotion), 300);
    EXPECT_EQ(Slots(bag->FindById(kPotion)), (std::vector<int>{4, 3})); // the smaller stack first
    EXPECT_EQ(bag->CountById(kSword), 1);
    EXPECT_EQ(bag->CountByKind(160), 300);
    EXPECT_EQ(bag->GetBySlot(6), EmptyItemInfo());
    EXPECT_EQ(bag->GetBySlot(1)->GetTopBaseValue(), 120);
    EXPECT_TRUE(bag->GetBySlot(1)->IsAssigned());

    // A second list stores the records but does not rebuild the bag.
    Deliver(3, 1, BagList(10, {{8, {kPotion, 5}}}));
    EXPECT_EQ(Player()->GetEquipRecord(8).itemId, kPotion);
    EXPECT_EQ(bag->GetCount(), 7);
    // The shortcuts answer from the installed bag.
    EXPECT_EQ(GameUtil::CountItem(kPotion), 300);
    EXPECT_EQ(GameUtil::GetBagRecordCount(), 7);
}

TEST_F(InventoryTest, OnePlaceRepliesReplaceRemoveAndMarkNew)
{
    Deliver(3, 1, BagList(10, {{3, {kPotion, 20}}, {4, {kSword}}}));
    // Action 1 for a slot already present replaces the entry and marks it new.
    Deliver(3, 2, ByteWriter().U8(1).U16(3).U8(0).Raw(RecordBytes({kPotion, 90})));
    EXPECT_EQ(bag->GetBySlot(3)->GetStackCount(), 90);
    EXPECT_TRUE(bag->GetBySlot(3)->IsNew());
    // Action 2 for an absent slot changes nothing; for a present one it removes the entry.
    Deliver(3, 2, ByteWriter().U8(2).U16(9).U8(0));
    EXPECT_EQ(bag->GetCount(), 2);
    Deliver(3, 2, ByteWriter().U8(2).U16(4).U8(0));
    EXPECT_EQ(bag->GetCount(), 1);
    EXPECT_TRUE(bag->EquipA().Entries().empty());

    // Marked twice and cleared once: the slot is still listed, so the next change marks it again.
    bag->MarkNew(3);
    bag->ClearNewMark(bag->GetBySlot(3));
    EXPECT_EQ(bag->NewSlots(), (std::vector<uint16_t>{3}));
    bag->AddOrUpdate(Player()->GetEquipRecord(3), 3);
    EXPECT_TRUE(bag->GetBySlot(3)->IsNew());
    bag->ClearAllNewMarks();
    EXPECT_FALSE(bag->GetBySlot(3)->IsNew());
    EXPECT_TRUE(bag->NewSlots().empty());
    // A rebuild drops every mark.
    bag->MarkNew(3);
    bag->Reload();
    bag->AddOrUpdate(Player()->GetEquipRecord(3), 3);
    EXPECT_FALSE(bag->GetBySlot(3)->IsNew());
}

// The bag's order as a person plays is the order the next login lists: a stack's count changed, a
// new mark cleared and an item put in a slot freed before keep the slots' order.
TEST_F(InventoryTest, PlayKeepsTheOrderTheNextLoginLists)
{
    Deliver(3, 1, BagList(10, {{0, {kPotion, 2}}, {1, {kCharm}}, {2, {kPack}}, {3, {kSword}}, {4, {kSpear}}}));
    Deliver(3, 2, ByteWriter().U8(1).U16(0).U8(1).Raw(RecordBytes({kPotion, 5})));
    bag->ClearNewMark(bag->GetBySlot(1));
    Deliver(3, 2, ByteWriter().U8(2).U16(2).U8(1));
    Deliver(3, 2, ByteWriter().U8(1).U16(5).U8(1).Raw(RecordBytes({kRing})));
    Deliver(3, 2, ByteWriter().U8(1).U16(2).U8(1).Raw(RecordBytes({kPack})));
    const std::vector<int> played = Slots(bag->AllItems().Entries());
    const std::vector<int> others = Slots(bag->Others().Entries());
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    bag->Reload();
    EXPECT_EQ(Slots(bag->AllItems().Entries()), played);
    EXPECT_EQ(Slots(bag->Others().Entries()), others);
}

TEST_F(InventoryTest, SwapsAndFieldChangesMoveEntriesBetweenCategories)
{
    Deliver(3, 1, BagList(10, {{0, {kSword, 1, 0, 150}}, {3, {kPotion, 20}}}));
    Deliver(3, 8, ByteWriter().U16(0).U16(3));
    EXPECT_EQ(bag->GetBySlot(0)->GetItemId(), kPotion);
    EXPECT_EQ(bag->GetBySlot(3)->GetItemId(), kSword);
    // The slot that changed category left its former map.
    EXPECT_EQ(Slots(bag->EquipA().Entries()), (std::vector<int>{3}));
    EXPECT_EQ(Slots(bag->Others().Entries()), (std::vector<int>{0}));

    // Every field selector updates the entry (the upgrade level also renames it).
    UseText(30000 + kSword, "Sword");
    Deliver(3, 9, ByteWriter().U16(3).U8(0).U8(2).U8(4));
    EXPECT_EQ(bag->GetBySlot(3)->GetUpgradeLevel(), 4);
    EXPECT_EQ(U8(bag->GetBySlot(3)->GetName()), "Sword+4");
    Deliver(3, 9, ByteWriter().U16(3).U8(0).U8(4).U16(180));
    EXPECT_EQ(bag->GetBySlot(3)->GetTopBaseValue(), 180);
    Deliver(3, 9, ByteWriter().U16(3).U8(0).U8(5).U8(2));
    EXPECT_EQ(bag->GetBySlot(3)->GetBonusGrade(), 2);
    Deliver(3, 9, ByteWriter().U16(0).U8(0).U8(1).U8(77));
    EXPECT_EQ(bag->GetBySlot(0)->GetStackCount(), 77);
}

TEST_F(InventoryTest, CapacityAnswers)
{
    struct Case
    {
        const char* name;
        uint16_t capacity;
        std::vector<std::pair<uint16_t, RecordShape>> records;
        uint16_t itemId;
        int32_t count;
        bool full;
    };
    std::vector<std::pair<uint16_t, RecordShape>> four;
    for (uint16_t s = 0; s < 4; ++s)
        four.push_back({s, {kArmour}});
    auto with = [&](std::pair<uint16_t, RecordShape> extra) {
        auto r = four;
        r.push_back(extra);
        return r;
    };
    const Case cases[] = {
        {"no item row", 10, {}, 999, 1, true},
        {"equipment, one place left, one piece", 5, four, kSword, 1, false},
        {"equipment, one place left, two pieces", 5, four, kSword, 2, true},
        {"250 held, full bag, 4 more", 5, with({4, {kPotion, 250}}), kPotion, 4, false},
        {"250 held, full bag, 5 more", 5, with({4, {kPotion, 250}}), kPotion, 5, true},
        {"250 held, 260 more need two places", 7, with({4, {kPotion, 250}}), kPotion, 260, false},
        {"250 held, 260 more need two places, one free", 6, with({4, {kPotion, 250}}), kPotion, 260, true},
        {"not held, one place left", 5, four, kPotion, 500, false},
        {"not held, full", 4, four, kPotion, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->ResetAllEquipRecords();
        Load(c.capacity, c.records);
        EXPECT_EQ(bag->IsFullFor(c.itemId, c.count), c.full);
    }

    Load(5, with({4, {kPotion, 250}}));
    EXPECT_EQ(bag->GetAddableCount(kPotion), 5);
    EXPECT_EQ(bag->GetAddableCount(kSpear), 255); // not held
    EXPECT_TRUE(bag->IsFull());

    // Free places: first within the capacity, then within the twelve extra places; none left is 0.
    Player()->ResetAllEquipRecords();
    std::vector<std::pair<uint16_t, RecordShape>> many;
    for (uint16_t s = 0; s < 45; ++s)
        many.push_back({s, {kArmour}});
    Load(40, many);
    EXPECT_EQ(bag->GetFreeSlots(), 7);
    for (uint16_t s = 45; s < 52; ++s)
        many.push_back({s, {kArmour}});
    Load(40, many);
    EXPECT_EQ(bag->GetCount(), 52);
    EXPECT_EQ(bag->GetFreeSlots(), 0);
}

TEST_F(InventoryTest, CountsOfEquipmentAndDuplicates)
{
    Load(20, {{0, {kSword, 1, 0, 0, 0, 255, 2, 0}},
              {1, {kSword, 1, 0, 0, 0, 3, 0, 7}},
              {2, {kArmour, 1, 0, 0, 0, 255, 2, 5}},
              {3, {kPotion, 9}}});
    EXPECT_EQ(bag->CountEquipAtLevel(2), 2);
    EXPECT_EQ(bag->CountEquipFromLevel(1), 2);
    EXPECT_EQ(bag->CountEquipOfQuality(2), 2);
    EXPECT_EQ(bag->CountEquipFromGrade(5), 2);
    EXPECT_EQ(GameUtil::CountMatchingA(2), 2);

    // Feature 46 closed: no duplicate; open: slot 0 is neither worn nor at the top grade.
    EXPECT_FALSE(bag->HasFreeDuplicate(kSword, 101));
    Ref<Array<uint8_t>> switches = Array<uint8_t>::New(8);
    switches->Data()[5] = 1 << 5; // feature 46
    Player()->SetFeatureSwitches(switches);
    EXPECT_TRUE(bag->HasFreeDuplicate(kSword, 101));
    EXPECT_FALSE(bag->HasFreeDuplicate(kArmour, 110)); // one record only
    EXPECT_FALSE(bag->HasFreeDuplicate(kPotion, 160));  // not equipment
    Load(20, {{0, {kSword, 1, 0, 0, 0, 255, 0, 7}}, {1, {kSword, 1, 0, 0, 0, 3, 0, 0}}});
    EXPECT_FALSE(bag->HasFreeDuplicate(kSword, 101)); // top grade and worn
}

TEST_F(InventoryTest, UsableFragmentsAndConsumables)
{
    FillRows({{kShard, 116, 2, 0, 1, 7, 0, 0, 0, 5}, {1017, 116, 1, 0, 1, 8, 0, 0, 0, 0}, {kPack, 194, 1}});
    Load(20, {{0, {1017, 9}}, {1, {kShard, 4}}});
    EXPECT_FALSE(bag->HasUsableKind116());
    EXPECT_FALSE(bag->HasUsableConsumable());
    // An entry taking no pieces per use is passed over, not an end.
    Load(20, {{0, {1017, 9}}, {1, {kShard, 5}}});
    EXPECT_TRUE(bag->HasUsableKind116());
    EXPECT_TRUE(bag->HasUsableConsumable());
    Player()->ResetAllEquipRecords();
    Load(20, {{2, {kPack, 1}}});
    EXPECT_TRUE(bag->HasUsableConsumable());
}

TEST_F(InventoryTest, SortsAndBagTabs)
{
    // Equal quality, level and kind: sort A puts the larger top base value first, sort B the smaller.
    FillRows({{kSword, 101, 2, 10}, {kSpear, 101, 2, 10}, {kArmour, 110, 1}, {kShard, 116, 2}, {kCharm, 151, 1},
              {kPotion, 160, 1}});
    Load(20, {{0, {kSword, 1, 0, 10, 30}},
              {1, {kSpear, 1, 0, 50}},
              {2, {kArmour}},
              {3, {kShard, 5, 0, 0, 0, 2}},
              {4, {kCharm}},
              {5, {kPotion, 3}}});
    ItemInfoList list = {bag->GetBySlot(0), bag->GetBySlot(1)};
    Bag::Inventory::SortA(list);
    EXPECT_EQ(Slots(list), (std::vector<int>{1, 0}));
    Bag::Inventory::SortB(list);
    EXPECT_EQ(Slots(list), (std::vector<int>{0, 1}));

    // Tab 0: the high kinds, the kind groups, then kind 116, free entries before assigned ones.
    EXPECT_EQ(Slots(bag->BuildBagList(0)), (std::vector<int>{4, 5, 1, 0, 2, 3}));
    EXPECT_EQ(Slots(bag->BuildBagList(1)), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Slots(bag->KindListSorted(0)), (std::vector<int>{1, 0})); // weapons only
    EXPECT_EQ(Slots(bag->BuildBagList(2)), (std::vector<int>{3}));
    // Tabs without a list of their own show none, not the list of the tab before.
    for (int32_t tab : {4, 5, 6})
        EXPECT_TRUE(bag->BuildBagList(tab).empty()) << tab;
    EXPECT_EQ(Slots(bag->BuildBagList(3)), (std::vector<int>{4, 5}));
    // The pick tabs keep free, unmarked equipment, in sort B.
    EXPECT_EQ(Slots(bag->BuildPickList(0)), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Slots(bag->BuildPickList(2)), (std::vector<int>{2}));
}

TEST_F(InventoryTest, EquipmentAndMarketTabs)
{
    Load(20, {{0, {kSword, 1, 0, 150}},
              {1, {kSword, 1, 1, 150}},       // marked: left out
              {2, {kSword, 1, 0, 160, 0, 4}}, // worn by role 4
              {3, {kSpear, 1, 0, 90}},
              {4, {kPotion, 3}}});
    // Assigned first, then the free ones, each in sort A.
    EXPECT_EQ(Slots(bag->BuildEquipList(0)), (std::vector<int>{2, 3, 0}));
    // The market lists free, unmarked entries with flag bit 2.
    EXPECT_EQ(Slots(bag->BuildList(0)), (std::vector<int>{0}));
    EXPECT_TRUE(bag->BuildList(1).empty());
    EXPECT_EQ(Slots(bag->QualityEquipArray(2)), (std::vector<int>{0, 1}));
    bag->BuildList(0);
    EXPECT_EQ(Slots(bag->QualityOfCurrent(2)), (std::vector<int>{0}));
    EXPECT_EQ(Slots(bag->MoveSlotToFront(3) ? bag->GetCurrentList() : ItemInfoList{}), (std::vector<int>{3, 0}));
}

TEST_F(InventoryTest, CandidateLists)
{
    FillRows({{kSword, 101, 2, 10}, {kSpear, 102, 3, 30}, {kRing, 114, 2, 1}, {1015, 114, 3, 1}});
    Load(20, {{0, {kSword, 1, 0, 10}},
              {1, {kSword, 1, 0, 20, 0, 0}}, // worn by role 0
              {2, {kSpear, 1, 0, 50}},
              {3, {kRing}},
              {4, {1015}},
              {5, {kRing, 1, 0, 0, 0, 0}}}); // the ring worn at position 7
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 1;
    role.level = 20;
    Player()->SetRole(0, role, false);
    RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
    for (uint16_t& s : *detail.equipSlots)
        s = 0xFFFF;
    detail.equipSlots->Data()[0] = 1;
    detail.equipSlots->Data()[7] = 5;
    Player()->SetRoleDetail(0, detail);
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->roleIndex = 0;

    // Weapons of the allowed kinds: the usable ones, then those above the level; the worn one first.
    const std::vector<int32_t> kinds = {101, 102};
    EXPECT_EQ(Slots(bag->BuildCandidateList(kinds, 0, 0xFFFF, 20)), (std::vector<int>{0, 2}));
    EXPECT_EQ(Slots(bag->BuildCandidateList(kinds, 0, 1, 20)), (std::vector<int>{1, 0, 2}));
    // Below every required level only the third part remains.
    EXPECT_EQ(Slots(bag->BuildCandidateList(kinds, 0, 0xFFFF, 5)), (std::vector<int>{0, 2}));
    EXPECT_TRUE(bag->BuildBestCandidates(kinds, 0, 0xFFFF, 5).empty());
    // Position 6 while position 7 wears ring 1014: no other ring 1014 among the usable ones.
    ctrl->position = 6;
    EXPECT_EQ(Slots(bag->BuildCandidateList({}, 114, 0xFFFF, 20)), (std::vector<int>{4}));
    ctrl->position = 7;
    EXPECT_EQ(Slots(bag->BuildCandidateList({}, 114, 0xFFFF, 20)), (std::vector<int>{4, 3}));
}

TEST_F(InventoryTest, TheSellableListLeavesOutWhatTheTimedSlotsHold)
{
    Load(20, {{0, {kSword, 1, 0, 150}}, {1, {kPotion, 5}}, {2, {kPotion, 6, 0, 0, 0, 2}}, {3, {kArmour}}});
    EXPECT_EQ(Slots(bag->BuildSellableList()), (std::vector<int>{0, 1}));
    Win13Ctrl::Instance()->timedSlots[1] = TimedSlotRecord{3, PlayerData::DefaultEquipRecord(), 1};
    EXPECT_EQ(Slots(bag->BuildSellableList()), (std::vector<int>{0}));
    Win13Ctrl::Instance()->timedSlots[1] = TimedSlotRecord{};
}

TEST_F(InventoryTest, LevelSuffixesAndStackCounts)
{
    UseText(20008, "Tier{0}");
    EXPECT_EQ(U8(bag->FormatLevelSuffix(151, 0)), "Tier1");
    EXPECT_EQ(U8(bag->FormatLevelSuffix(151, 9)), "Tier5");
    EXPECT_EQ(U8(bag->FormatLevelSuffix(20, 0)), "");
    EXPECT_EQ(U8(bag->FormatLevelSuffix(101, 3)), "+3");
    Load(20, {{0, {kPotion, 200}}, {1, {kSword}}, {2, {kCharm}}});
    EXPECT_EQ(U8(bag->FormatStackCount(*bag->GetBySlot(0))), "200");
    EXPECT_EQ(U8(bag->FormatStackCount(*bag->GetBySlot(1))), "");
    EXPECT_EQ(U8(bag->FormatStackCount(*bag->GetBySlot(2))), "");
}

TEST_F(InventoryTest, TheAccountResetEmptiesTheBag)
{
    Load(20, {{0, {kPotion, 200}}});
    bag->SetLoaded(true);
    Game::Inventory::Clear();
    EXPECT_FALSE(bag->IsLoaded());
    EXPECT_EQ(bag->GetCount(), 0);
}
} // namespace
