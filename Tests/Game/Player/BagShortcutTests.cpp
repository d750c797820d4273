// The bag shortcuts: one forwarded call each, answers unchanged, and the answers without a bag.
#include "Game/Player/BagShortcuts.h"
#include "Tests/Support/Player/RecordingInventory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Game;
using TestSupport::RecordingInventory;

namespace
{
ItemInfoRef MakeItem(uint16_t slot, uint16_t itemId, uint8_t kind, uint8_t stack)
{
    auto item = std::make_shared<ItemInfo>();
    item->slotId = slot;
    item->itemId = itemId;
    item->kind = kind;
    item->stackCount = stack;
    return item;
}

// One shortcut call with unusual arguments, the call it must make, and a check that the fake's
// answer came back unchanged (the fake's answers are set to non-default values first).
struct BagShortcutCase
{
    const char* label;
    std::function<bool(const RecordingInventory&)> callAndCompare;
    RecordingInventory::Call expected;
};

class BagShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = std::make_shared<RecordingInventory>();
        fake->intAnswer = 40001;
        fake->u16Answer = 65534;
        fake->u8Answer = 201;
        fake->boolAnswer = true;
        fake->itemAnswer = MakeItem(7, 3001, 104, 9);
        fake->listAnswer = {fake->itemAnswer, MakeItem(8, 3001, 104, 1)};
        Inventory::Install(fake);
    }
    void TearDown() override { Inventory::Install(nullptr); }

    std::shared_ptr<RecordingInventory> fake;
};

TEST_F(BagShortcutTest, EachShortcutForwardsItsArgumentsOnceAndReturnsTheAnswerUnchanged)
{
    using F = const RecordingInventory&;
    const BagShortcutCase cases[] = {
        {"CountItem", [](F f) { return GameUtil::CountItem(65535) == f.intAnswer; }, {"CountById", {65535}}},
        {"GetBagItem", [](F f) { return GameUtil::GetBagItem(4097) == f.itemAnswer; }, {"GetBySlot", {4097}}},
        {"FindItemsById", [](F f) { return GameUtil::FindItemsById(3001) == f.listAnswer; }, {"FindById", {3001}}},
        {"FindItemsByKind", [](F f) { return GameUtil::FindItemsByKind(255) == f.listAnswer; }, {"FindByKind", {255}}},
        {"FindItemsByKindRange", [](F f) { return GameUtil::FindItemsByKindRange(115, 101) == f.listAnswer; },
         {"FindByKindRange", {115, 101}}},
        {"GetBagRecordCount", [](F f) { return GameUtil::GetBagRecordCount() == f.intAnswer; }, {"GetCount", {}}},
        {"SumStacksByKind", [](F f) { return GameUtil::SumStacksByKind(38) == f.u16Answer; }, {"CountByKind", {38}}},
        {"CountMatchingA", [](F f) { return GameUtil::CountMatchingA(-1) == f.u16Answer; }, {"CountEquipAtLevel", {255}}},
        {"CountMatchingB", [](F f) { return GameUtil::CountMatchingB(70000) == f.u16Answer; }, {"CountEquipFromLevel", {112}}},
        {"CountMatchingC", [](F f) { return GameUtil::CountMatchingC(0) == f.u16Answer; }, {"CountEquipOfQuality", {0}}},
        {"CountMatchingD", [](F f) { return GameUtil::CountMatchingD(12) == f.u16Answer; }, {"CountEquipFromGrade", {12}}},
        {"GetStackRoom", [](F f) { return GameUtil::GetStackRoom(2) == f.u8Answer; }, {"GetAddableCount", {2}}},
        {"IsBagFull", [](F f) { return GameUtil::IsBagFull() == f.boolAnswer; }, {"IsFull", {}}},
        {"IsBagFullFor", [](F f) { return GameUtil::IsBagFullFor(501, 99999) == f.boolAnswer; }, {"IsFullFor", {501, 99999}}},
        {"HasItem", [](F f) { return GameUtil::HasItem(1) == f.boolAnswer; }, {"ContainsItemId", {1}}},
        {"GetBagFreePlaces", [](F f) { return GameUtil::GetBagFreePlaces() == f.intAnswer; }, {"GetFreeSlots", {}}},
    };
    for (const BagShortcutCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        fake->calls.clear();
        EXPECT_TRUE(c.callAndCompare(*fake));
        ASSERT_EQ(fake->calls.size(), 1u);
        EXPECT_EQ(fake->calls[0].name, c.expected.name);
        EXPECT_EQ(fake->calls[0].args, c.expected.args);
    }
}

TEST_F(BagShortcutTest, FalseAndZeroAnswersAreNotReplacedByTheNoBagAnswers)
{
    // The no-bag answers of GetStackRoom (255) and IsBagFullFor (true) must not leak in when the
    // installed bag answers otherwise.
    fake->u8Answer = 0;
    fake->boolAnswer = false;
    EXPECT_EQ(GameUtil::GetStackRoom(5), 0);
    EXPECT_FALSE(GameUtil::IsBagFullFor(5, 1));
}

TEST(BagShortcutNoBagTest, WithoutAnInstalledBagTheShortcutsAnswerAsForAnEmptyBag)
{
    Inventory::Install(nullptr);
    ASSERT_EQ(Inventory::Instance(), nullptr);
    EXPECT_EQ(GameUtil::CountItem(3001), 0);
    EXPECT_EQ(GameUtil::GetBagItem(7), EmptyItemInfo());
    EXPECT_EQ(GameUtil::GetBagItem(8), GameUtil::GetBagItem(9));
    EXPECT_TRUE(GameUtil::FindItemsById(3001).empty());
    EXPECT_TRUE(GameUtil::FindItemsByKind(104).empty());
    EXPECT_TRUE(GameUtil::FindItemsByKindRange(101, 115).empty());
    EXPECT_EQ(GameUtil::GetBagRecordCount(), 0);
    EXPECT_EQ(GameUtil::SumStacksByKind(104), 0);
    EXPECT_EQ(GameUtil::CountMatchingA(1) + GameUtil::CountMatchingB(1) + GameUtil::CountMatchingC(1) +
                  GameUtil::CountMatchingD(1),
              0);
    EXPECT_EQ(GameUtil::GetStackRoom(3001), 255);
    EXPECT_FALSE(GameUtil::IsBagFull());
    EXPECT_TRUE(GameUtil::IsBagFullFor(3001, 1));
    EXPECT_FALSE(GameUtil::HasItem(3001));
}

TEST(BagShortcutFindBySlotTest, FindsTheFirstRecordOfTheSlotOrTheSharedEmptyRecord)
{
    const ItemInfoRef first = MakeItem(5, 10, 1, 3);
    const ItemInfoRef second = MakeItem(5, 11, 1, 4);
    const ItemInfoRef other = MakeItem(6, 12, 1, 1);
    const ItemInfoList items{nullptr, other, first, second};
    EXPECT_EQ(GameUtil::FindBySlotId(items, 5), first);
    EXPECT_EQ(GameUtil::FindBySlotId(items, 6), other);
    EXPECT_EQ(GameUtil::FindBySlotId(items, 7), EmptyItemInfo());
    EXPECT_EQ(GameUtil::FindBySlotId({}, 5), EmptyItemInfo());
    EXPECT_NE(EmptyItemInfo(), nullptr);
}
} // namespace
