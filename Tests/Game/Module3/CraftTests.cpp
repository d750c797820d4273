// Crafting (window 91) and the evolve and grade-up window 133 against the test game server: the
// recipes' order and tabs, what can be crafted from the bag, the craft request and its answers; the
// recipe of an item, the grade-up exclusions, usable copies, the evolve and grade-up requests and
// the stat columns.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Module3/Win133View.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Game/Bag/BagTestSupport.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using Tools::ByteWriter;

std::vector<int> CraftIds(const std::vector<ComposeEntry>& list)
{
    std::vector<int> ids;
    for (const ComposeEntry& e : list)
        ids.push_back(e.GetId());
    return ids;
}

class CraftTest : public BagTest::BagExchangeTest
{
protected:
    void SetUp() override
    {
        BagExchangeTest::SetUp();
        Win91Ctrl::Release();
        Win133Ctrl::Release();
        Win13Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        PlayerData::Instance()->SetExtraBagSlots(60);
        // Products 901-907 of the kinds and qualities the tabs tell apart; materials 801 (stacked,
        // kind 160), 802 (equipment), 803 (kind 151, placeable); 3 is resource kind 3.
        ConfigTables::FillItemRows(StoreTest::Rows<ItemRow>("ItemRow", R"([
            {"id":901,"kind":101,"quality":2},{"id":902,"kind":101,"quality":4},{"id":903,"kind":110,"quality":1},
            {"id":904,"kind":158,"quality":1},{"id":905,"kind":151,"quality":1},{"id":906,"kind":160,"quality":1},
            {"id":907,"kind":112,"quality":3},
            {"id":801,"kind":160,"quality":1},{"id":802,"kind":101,"quality":2,"mainAttrs":[{"attr":1,"value":10,"value2":10}]},
            {"id":803,"kind":151,"quality":1},{"id":3,"kind":3}])"));
        // Recipes of feature 91 (and one of feature 88, one of another feature).
        ConfigTables::BuildDualKeyTable(StoreTest::Rows<Win91Row>("Win91Row", R"([
            {"id":1,"value2":91,"value3":5,"value5":901,"pairs":[{"first":801,"second":3},{},{},{}]},
            {"id":2,"value2":91,"value3":9,"value5":902,"pairs":[{"first":802,"second":2},{},{},{}]},
            {"id":3,"value2":91,"value3":1,"value5":903,"pairs":[{"first":803,"second":1},{},{},{}]},
            {"id":4,"value2":91,"value3":1,"value5":904,"pairs":[{"first":3,"second":50},{},{},{}]},
            {"id":5,"value2":91,"value3":1,"value5":905,"pairs":[{},{},{},{}]},
            {"id":6,"value2":91,"value3":1,"value5":906,"pairs":[{},{},{},{}]},
            {"id":7,"value2":88,"value3":1,"value5":907,"value8":0,"value9":99,"pairs":[{"first":801,"second":1},{},{},{}]},
            {"id":8,"value2":88,"value3":1,"value5":907,"value8":801,"value9":99,"pairs":[{},{},{},{}]},
            {"id":9,"value2":12,"value5":907,"pairs":[{},{},{},{}]}])"));
        UseTexts({28110, 320570, 320589, 320590});
        UseText(320586, "T320586(%112&0%)");
    }
    void TearDown() override
    {
        Win91Ctrl::Release();
        Win133Ctrl::Release();
        Win13Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        BagExchangeTest::TearDown();
    }
    // Pieces of the item (its first stat 10) with a holder, a level and a grade.
    void Hold(uint16_t slot, uint16_t itemId, uint8_t count = 1, uint8_t holder = 255, uint8_t level = 0, uint8_t grade = 0)
    {
        BagExchangeTest::Hold(slot, {.itemId = itemId, .count = count, .base0 = 10, .holder = holder, .upgrade = level, .grade = grade});
    }
    Win91Ctrl& craft() { return *Win91Ctrl::Instance(); }
};

TEST_F(CraftTest, RecipesSortByKindThenQualityThenOrderAndTheTabsKeepTheirKinds)
{
    craft().LoadEntries();
    EXPECT_EQ(CraftIds(craft().entries), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "only feature 91, in table order";
    // Two products of kind 101: quality 4 first, whatever the order bytes.
    EXPECT_EQ(CraftIds(craft().FilterByTab(0)), (std::vector<int>{2, 1, 3, 5, 4, 6}));
    EXPECT_EQ(CraftIds(craft().FilterByTab(1)), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(CraftIds(craft().FilterByTab(2)), (std::vector<int>{4}));
    EXPECT_EQ(CraftIds(craft().FilterByTab(3)), (std::vector<int>{6})) << "151 and 158 have tabs of their own";
    EXPECT_EQ(CraftIds(craft().FilterByTab(4)), (std::vector<int>{5}));
    EXPECT_EQ(CraftIds(craft().FilterBySubTab(0)), (std::vector<int>{2, 1}));
    EXPECT_EQ(CraftIds(craft().FilterBySubTab(110)), (std::vector<int>{3}));
    EXPECT_TRUE(craft().FilterBySubTab(115).empty());
    craft().SetShownList(craft().FilterByTab(1));
    EXPECT_EQ(craft().FindShownIndex(1), 1);
    EXPECT_EQ(craft().FindShownIndex(4), -1);
    ComposeEntry entry;
    EXPECT_TRUE(craft().TryFindRecipeForItem(903, entry));
    EXPECT_EQ(entry.GetId(), 3);
    EXPECT_FALSE(craft().TryGetShown(3, entry));
}

TEST_F(CraftTest, OnlyFreeUnplacedPiecesCountAsMaterials)
{
    Hold(1, 801, 2);
    Hold(2, 802, 1, 3); // worn by role 3
    Hold(3, 802);
    Hold(4, 803);
    Hold(5, 803);
    // Slot 5 is placed: a timed slot with a role holds it; the other timed slot has none.
    Win13Ctrl::Instance()->SetTimedSlot(0, TimedSlotRecord{2, EquipRecord{}, 5});
    Win13Ctrl::Instance()->SetTimedSlot(1, TimedSlotRecord{Win13Ctrl::kNoRole, EquipRecord{}, 4});
    PlayerData::Instance()->SetCurrency3(49);
    EXPECT_EQ(craft().GetUsableCount(801), 2);
    EXPECT_EQ(craft().GetUsableCount(802), 1);
    EXPECT_EQ(craft().GetUsableCount(803), 1);
    std::vector<int> slots;
    for (const ItemInfoRef& e : craft().GetCandidateItems(803))
        slots.push_back(e->GetSlotId());
    EXPECT_EQ(slots, (std::vector<int>{4})) << "the placed piece is never offered";

    const std::vector<uint16_t> recipes = {1, 2, 3, 4, 5, 7, 8};
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<bool> craftable;
    } steps[] = {
        // Recipe 7 (feature 88) has no extra item: its count is not looked at; 8 needs 99 of 801.
        {"as held", [] {}, {false, false, true, false, true, true, false}},
        {"a third 801 and 50 of kind 3", [this] { Hold(6, 801, 1); PlayerData::Instance()->SetCurrency3(50); },
         {true, false, true, true, true, true, false}},
        {"a second free 802", [this] { Hold(7, 802); }, {true, true, true, true, true, true, false}},
    };
    for (const Step& s : steps)
    {
        s.change();
        EXPECT_EQ(craft().CanComposeAll(recipes), s.craftable) << s.what;
        for (size_t i = 0; i < recipes.size(); ++i)
            EXPECT_EQ(craft().CanCompose(recipes[i]), s.craftable[i]) << s.what << ", recipe " << recipes[i];
    }
    EXPECT_FALSE(craft().HasEnough(0, 0));
    EXPECT_FALSE(craft().HasEnough(999, 0)) << "no item row";
}

TEST_F(CraftTest, TheCraftRequestCarriesItsBatchesAndPicksAndEveryAnswerReloads)
{
    craft().SendCompose(0, 1, 1, {});
    craft().SendCompose(91, 0, 1, {});
    craft().SendCompose(91, 2, 2, {{0, {{0, 802, 3}, {1, 801, 1}}}, {1, {{0, 802, 7}, {1, 801, 6}}}});
    EXPECT_EQ(SentPayload(3, 26), (ByteWriter().U8(91).U16(2).U8(2).U8(2).U8(0).U16(802).U16(3).U8(1).U16(801).U16(1)
                                       .U8(0).U16(802).U16(7).U8(1).U16(801).U16(6).Data()));
    // Three batches without picks for batch 0: no picks-per-batch byte.
    craft().SendCompose(91, 4, 3, {{0, {}}});
    EXPECT_EQ(SentPayload(3, 26, 2), (ByteWriter().U8(91).U16(4).U8(3).Data()));
    EXPECT_EQ(CountSent(3, 26), 2);

    LoadWindow(91);
    struct Case
    {
        uint8_t result;
        Lines messages;
    } cases[] = {{1, {}}, {2, {"7:T28110"}}, {5, {"7:T320570"}}, {0, {"7:T320586(0)"}}, {25, {"7:T320586(25)"}}};
    for (const Case& c : cases)
    {
        Deliver(3, 26, ByteWriter().U8(c.result));
        EXPECT_EQ(TakeMessages(), c.messages) << int(c.result);
        EXPECT_EQ(TakeCalls(), (Lines{"Win91View.RefreshItems()", "Win91View.ResetPicks(0)", "Win91View.ShowPage(1)"}))
            << int(c.result);
    }
    EXPECT_EQ(craft().GetShownCount(), 6);
}

TEST_F(CraftTest, EvolveNeedsTheOneRecipeOfTheItemAndGradeUpAnAllowedKind)
{
    // Recipes 10 and 11 both start from 901: no recipe. Recipe 12 starts from 802.
    ConfigTables::BuildDualKeyTable(StoreTest::Rows<Win91Row>("Win91Row", R"([
        {"id":10,"value2":133,"value5":902,"pairs":[{"first":901,"second":1},{},{},{}]},
        {"id":11,"value2":133,"value5":903,"pairs":[{"first":901,"second":1},{},{},{}]},
        {"id":12,"value2":133,"value5":902,"pairs":[{"first":802,"second":1},{"first":801,"second":4},{},{}]}])"));
    ConfigTables::FillGrowthRows(StoreTest::Rows<GrowthRow>("GrowthRow", R"([{"id":0,"value5":110},{"id":1,"value5":0}])"));
    Hold(1, 901, 1, 255, 0, 7);
    Hold(2, 802, 1, 255, 0, 7);
    Hold(3, 903);
    Win133Ctrl* evolve = Win133Ctrl::Instance();
    EXPECT_FALSE(evolve->CanEvolve(1));
    EXPECT_EQ(evolve->GetRecipe().id, 0);
    evolve->Open(0, 1);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T320589"}));
    EXPECT_TRUE(evolve->CanEvolve(2));
    EXPECT_EQ(evolve->GetRecipe().id, 12);
    evolve->Open(0, 2);
    EXPECT_EQ(ui.history.back(), (std::pair<int32_t, std::vector<int32_t>>{133, {0}}));
    EXPECT_TRUE(evolve->CanGradeUp());
    evolve->Open(1, 3);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T320590"})) << "kind 110 cannot be graded up";
    EXPECT_FALSE(evolve->CanGradeUp());

    // Materials count every copy; usable copies are free ones without level or grade.
    Hold(4, 801, 3);
    Hold(5, 802, 1, 2);
    Hold(6, 802, 1, 255, 1);
    Hold(7, 802);
    EXPECT_EQ(Win133Ctrl::CountUsable(802), 1);
    EXPECT_EQ(Win133Ctrl::CountUsable(801), 3);
    EXPECT_FALSE(Win133Ctrl::HasAllMaterials(12));
    Hold(8, 801, 1);
    EXPECT_TRUE(Win133Ctrl::HasAllMaterials(12));

    evolve->Open(0, 2);
    evolve->SendEvolve();
    EXPECT_EQ(SentPayload(3, 26), (ByteWriter().U8(133).U16(12).U8(1).U8(1).U8(0).U16(802).U16(2).Data()));

    // Grade-up through entry 108 (quality 2): the picked index after the entry and the slot.
    for (uint8_t q = 0; q <= 6; ++q)
        EXPECT_EQ(Win133Ctrl::GetGradeCostEntry(q), q >= 1 && q <= 5 ? 106 + q : 0) << int(q);
    Deliver(3, 30, ByteWriter().U8(1).U8(108).U16(0).U8(1).U32(0).Raw(Tools::Bytes(7, 0)).F64(0).U32(0));
    LoadWindow(133);
    Win133View::Find()->pickedIndex = 7;
    evolve->SendGradeUp();
    EXPECT_EQ(SentPayload(3, 31), (ByteWriter().U8(108).U16(2).U16(7).Data()));
    TakeCalls();
    Deliver(3, 31, ByteWriter().U8(1));
    EXPECT_EQ(ReplySink::LinesOf("Win133View"), (Lines{"Win133View.PlayResultEffect()"}));
    // A (3,26) answer plays the window's effect whatever its code.
    Deliver(3, 26, ByteWriter().U8(4));
    EXPECT_EQ(ReplySink::LinesOf("Win133View"), (Lines{"Win133View.PlayResultEffect()", "Win133View.PlayResultEffect()"}));
}

TEST_F(CraftTest, TheGradeColumnsSkipZeroStatsAndEndAtTheTopGrade)
{
    Hold(1, 802, 1, 255, 0, 0);
    Win133Ctrl* evolve = Win133Ctrl::Instance();
    evolve->SetItem(1);
    ASSERT_EQ(evolve->GetStatNames()->GetLength(), 1);
    EXPECT_EQ((*evolve->GetStatValues())[0]->ToUtf8(), "10") << "level and grade 0: the value unscaled";
    EXPECT_EQ(evolve->GetGradeGains()->GetLength(), 1);
    Hold(1, 802, 1, 255, 0, 7);
    evolve->SetItem(1);
    const auto gains = evolve->GetGradeGains();
    ASSERT_EQ(gains->GetLength(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((*gains)[i]->ToUtf8(), "");
    // A stat of value 0 is left out of every column.
    ItemRecord record = PlayerData::Instance()->GetEquipRecord(1);
    (*record.mainValues)[0] = 0;
    PlayerData::Instance()->SetEquipRecord(1, record);
    EXPECT_EQ(evolve->GetStatNames()->GetLength(), 0);
    EXPECT_EQ(evolve->GetStatValues()->GetLength(), 0);
}
} // namespace
} // namespace Game
