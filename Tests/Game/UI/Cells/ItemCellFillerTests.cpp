// The item cell filler: the general operations on full and partial cells, the reward amounts and
// badges, and the bag window's variants with their selection, comparison and limit marks.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Text/GameText.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/UI/Cells/CellTestSupport.h"

#include <cmath>

using namespace CellTest;

namespace
{
class ItemCellFillerTest : public CellFixture
{
};

Color Bytes(int r, int g, int b, int a) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

ItemInfo Owned(uint16_t slot, uint16_t itemId, uint8_t count)
{
    ItemRecord record = NewRecord<ItemRecord>();
    record.itemId = itemId;
    record.quantity = count;
    record.holder = 255;
    ItemInfo item;
    EXPECT_TRUE(GameUtil::TryCreateSlotItemInfo(record, slot, item));
    return item;
}

float ZRotation(const Ref<Image>& image) { return image->get_transform()->get_localEulerAngles().z; }
} // namespace

TEST_F(ItemCellFillerTest, ItemRecordsBuiltFromRowsCarryTheirDisplayStyleAndCount)
{
    AddItems({{210, 20, 1, 0}, {211, 20, 1, 0, 3}});
    ItemInfo item;
    EXPECT_FALSE(GameUtil::TryCreateItemInfo(999, item));
    EXPECT_EQ(item.GetItemId(), 0);

    ASSERT_TRUE(GameUtil::TryCreateCountedItemInfo(202, 3, item));
    EXPECT_EQ(item.GetSlotId(), ItemInfo::kSlotNone);
    EXPECT_EQ(item.GetKind(), 105);
    EXPECT_EQ(item.GetQuality(), 5);
    EXPECT_EQ(item.GetStackCount(), 0); // the row's default count; the count feeds the count text
    EXPECT_EQ(item.GetDisplayStyle(), 2); // a set item
    ASSERT_TRUE(GameUtil::TryCreateItemInfo(205, item));
    EXPECT_EQ(item.GetDisplayStyle(), 0); // kind 151 never
    ASSERT_TRUE(GameUtil::TryCreateItemInfo(203, item));
    EXPECT_EQ(item.GetUnitsPerUse(), 5);
    EXPECT_EQ(item.GetDisplayStyle(), 0);

    // Level suffixes: kind 151 counts tiers from 1 up to 5; others show a raised level.
    const struct
    {
        int32_t kind, level;
        const char* text;
    } suffixes[] = {{151, 0, "Tier1"}, {151, 9, "Tier5"}, {151, 255, "Tier5"}, {20, 0, ""}, {105, 3, "+3"}};
    for (const auto& c : suffixes)
        EXPECT_EQ(U8(ItemCellFiller::LevelSuffix(c.kind, c.level)), c.text) << c.kind << " " << c.level;
}

TEST_F(ItemCellFillerTest, AnItemFillsEveryPartAndAGlowingItemPlaysItsGlow)
{
    ItemCell cell = MakeCell();
    cell.root->SetActive(false);
    ItemCellFiller::FillByItemId(cell, 202, 1, true);

    EXPECT_TRUE(Shown(cell.root));
    EXPECT_EQ(U8(cell.nameText->get_text()), "Blade");
    EXPECT_EQ(cell.nameText->get_color(), UIPalette::GetQualityColor(QualityGrade::Grade5));
    EXPECT_EQ(U8(cell.countText->get_text()), ""); // equipment shows no amount
    EXPECT_EQ(cell.countText->get_color(), Bytes(245, 245, 245, 255));
    EXPECT_EQ(SpriteOf(cell.qualityFrame), "frame_quality_5");
    EXPECT_EQ(SpriteOf(cell.icon), "icon_202");
    EXPECT_TRUE(Shown(cell.selectMark));
    EXPECT_FALSE(Shown(cell.kindBadge));
    EXPECT_FALSE(Shown(cell.useBadge));
    for (const Ref<GameObject>& hidden : {cell.gradeBadge->get_gameObject(), cell.assignedMark,
                                          cell.compareArrow->get_gameObject(), cell.extraPart->get_gameObject()})
        EXPECT_FALSE(hidden->get_activeSelf()) << U8(hidden->get_name());
    EXPECT_TRUE(Shown(cell.glow));
    EXPECT_TRUE(cell.glow->get_isPlaying());
    EXPECT_EQ(cell.glow->get_loopDelay(), 2.0f);
    EXPECT_EQ(cell.glow->FrameCount(), 2);
    EXPECT_EQ(cell.glow->image->get_color(), Bytes(255, 130, 84, 220));
    EXPECT_EQ(ItemCellFiller::ScratchItem().GetItemId(), 202);

    // A plain item afterwards stops and hides the glow; its amount shows.
    ItemCellFiller::FillByItemId(cell, 201, 200, false);
    EXPECT_FALSE(Shown(cell.glow));
    EXPECT_FALSE(cell.glow->get_isPlaying());
    EXPECT_EQ(U8(cell.countText->get_text()), "200");
    EXPECT_FALSE(Shown(cell.selectMark));

    // An id without a row hides the cell.
    ItemCellFiller::FillByItemId(cell, 999, 1, false);
    EXPECT_FALSE(Shown(cell.root));
}

TEST_F(ItemCellFillerTest, NameColoursFollowTheGradeAndOtherGradesAreLight)
{
    const struct
    {
        uint16_t id;
        Color colour;
    } cases[] = {
        {201, Bytes(243, 223, 5, 255)},
        {203, UIPalette::GetQualityColor(QualityGrade::Grade2)},
        {206, Bytes(245, 245, 245, 255)},
    };
    ItemCell cell = MakeCell();
    for (const auto& c : cases)
    {
        ItemCellFiller::FillByItemId(cell, c.id, 1, false);
        EXPECT_EQ(cell.nameText->get_color(), c.colour) << c.id;
    }
    ItemInfo none;
    none.quality = 0;
    ItemCellFiller::FillFromItem(cell, none, false);
    EXPECT_EQ(cell.nameText->get_color(), Bytes(245, 245, 245, 255));
}

TEST_F(ItemCellFillerTest, APartialCellFillsTheRest)
{
    ItemCell cell{};
    cell.root = Child(canvas, "Small");
    cell.nameText = Part<Text>(cell.root, "Name");
    cell.icon = Part<Image>(cell.root, "Icon");
    ItemInfo item = Owned(3, 203, 4);
    EXPECT_NO_THROW(ItemCellFiller::FillFromItem(cell, item, true));
    EXPECT_EQ(U8(cell.nameText->get_text()), "Scroll");
    EXPECT_EQ(SpriteOf(cell.icon), "icon_70"); // linked to role 7: its portrait
    EXPECT_NO_THROW(ItemCellFiller::Clear(cell));
    EXPECT_FALSE(Shown(cell.icon));
    EXPECT_NO_THROW(ItemCellFiller::FillFromReward(cell, CellReward{201, 20, 5, 4, S("Ore")}, false, false));
}

TEST_F(ItemCellFillerTest, UseAndFlagBadgesChooseTheirSpriteAndPlace)
{
    ItemCell cell = MakeCell();
    ItemInfo use = Owned(1, 203, 4);
    inventory->intAnswer = 10; // two uses of 5
    ItemCellFiller::FillFromItem(cell, use, false);
    EXPECT_TRUE(Shown(cell.useBadge));
    EXPECT_EQ(SpriteOf(cell.useBadge), "badge_item_use");
    EXPECT_EQ(cell.useBadge->get_rectTransform()->get_sizeDelta(), (Vector2{30, 30}));
    EXPECT_EQ(cell.useBadge->get_rectTransform()->get_anchoredPosition(), (Vector2{-30, 30}));
    EXPECT_TRUE(Shown(cell.kindBadge));
    EXPECT_EQ(SpriteOf(cell.kindBadge), "badge_kind_116");
    EXPECT_EQ(cell.kindBadge->get_rectTransform()->get_sizeDelta(), (Vector2{35, 35}));

    inventory->intAnswer = 4; // not one use: the flag badge when flagged, else none
    use.recordFlagged = true;
    ItemCellFiller::FillFromItem(cell, use, false);
    EXPECT_EQ(SpriteOf(cell.useBadge), "badge_item_flag");
    EXPECT_EQ(cell.useBadge->get_rectTransform()->get_sizeDelta(), (Vector2{40, 20}));
    EXPECT_EQ(cell.useBadge->get_rectTransform()->get_anchoredPosition(), (Vector2{-20, 35}));
    use.recordFlagged = false;
    ItemCellFiller::FillFromItem(cell, use, false);
    EXPECT_FALSE(Shown(cell.useBadge));

    // Units per use 0 never divides; the bag takes kind 194 as usable always.
    ItemInfo pack;
    pack.kind = 194;
    ItemCellFiller::FillUseBadge(pack, cell.useBadge);
    EXPECT_FALSE(Shown(cell.useBadge));
    ItemCellFiller::FillUseBadgeBag(pack, cell.useBadge);
    EXPECT_TRUE(Shown(cell.useBadge));
    EXPECT_EQ(SpriteOf(cell.useBadge), "badge_item_use");
}

TEST_F(ItemCellFillerTest, RewardAmountsByKind)
{
    Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(1);
    (*levels)[0].level = GameText::PlayerLevel();
    (*levels)[0].threshold3 = 2000;
    ConfigTables::BuildLevelTable(levels);
    const struct
    {
        uint16_t id;
        uint8_t kind;
        uint32_t amount;
        bool scaled;
        std::string count;
    } cases[] = {
        {205, 151, 500, false, "Lv1"},                                     // special: text 21101 with 1
        {201, 20, 12345, false, U8(GameUtil::FormatTenThousands(12345, true))},
        {201, 20, 10500, false, U8(GameUtil::FormatTenThousands(10500, true))},
        {201, 20, 9999, false, "9999"},
        {202, 105, 1, false, ""},                                          // equipment
        {7, 15, 1, false, ""},                                             // role card
        {201, 11, 50, true, "1000"},                                       // 50 % of 2000
        {201, 11, 50, false, "50"},
    };
    ItemCell cell = MakeCell();
    for (const auto& c : cases)
    {
        ItemCellFiller::FillFromReward(cell, CellReward{c.id, c.kind, c.amount, 2, S("R")}, false, c.scaled);
        EXPECT_EQ(U8(cell.countText->get_text()), c.count) << int(c.kind) << " " << c.amount;
        EXPECT_EQ(cell.countText->get_color(), Bytes(245, 245, 245, 255));
    }
    EXPECT_NE(U8(GameUtil::FormatTenThousands(12345, true)), U8(GameUtil::FormatTenThousands(10500, true)));
}

TEST_F(ItemCellFillerTest, RewardsShowRoleGradesCardMarksAndTheirGlowUnlessTold)
{
    ItemCell cell = MakeCell();
    ItemCellFiller::FillFromReward(cell, CellReward{7, 15, 1, 3, S("Hero")}, true, false);
    EXPECT_EQ(U8(cell.nameText->get_text()), "Hero");
    EXPECT_TRUE(Shown(cell.gradeBadge));
    EXPECT_EQ(SpriteOf(cell.gradeBadge), "num_254"); // grade 3 + 1
    EXPECT_FALSE(Shown(cell.levelText));
    EXPECT_FALSE(Shown(cell.flagMark));

    // A card whose bound entry is owned shows the flag mark.
    Win127Ctrl::ResetForTests();
    Ref<System::Array<Win127Row>> entries = System::Array<Win127Row>::New(1);
    (*entries)[0].id = 4;
    (*entries)[0].stages = System::Array<Win127Slot>::New(4);
    ConfigTables::BuildWin127Table(entries);
    ItemCellFiller::FillFromReward(cell, CellReward{204, 154, 1, 3, S("Card")}, false, false);
    EXPECT_FALSE(Shown(cell.flagMark));
    Win127Ctrl::Instance()->AddOwnedEntry(4);
    ItemCellFiller::FillFromReward(cell, CellReward{204, 154, 1, 3, S("Card")}, false, false);
    EXPECT_TRUE(Shown(cell.flagMark));
    EXPECT_EQ(SpriteOf(cell.kindBadge), "badge_kind_154");
    EXPECT_FALSE(Shown(cell.gradeBadge));
    Win127Ctrl::ResetForTests();

    ItemCellFiller::FillFromReward(cell, CellReward{202, 105, 1, 5, S("Blade")}, false, false);
    EXPECT_TRUE(Shown(cell.glow));
    ItemCellFiller::FillFromReward(cell, CellReward{202, 105, 1, 5, S("Blade"), true}, false, false);
    EXPECT_FALSE(Shown(cell.glow));
}

TEST_F(ItemCellFillerTest, ClearAndPlaceholderEmptyTheCellButKeepTheName)
{
    ItemCell cell = MakeCell();
    ItemCellFiller::FillFromRow(cell, ConfigTables::GetItemRow(202), 1, true);
    EXPECT_EQ(U8(cell.nameText->get_text()), "Blade");
    ItemCellFiller::Clear(cell);
    EXPECT_EQ(U8(cell.nameText->get_text()), "Blade");
    EXPECT_EQ(U8(cell.countText->get_text()), "");
    EXPECT_EQ(SpriteOf(cell.qualityFrame), "frame_quality_0");
    EXPECT_FALSE(Shown(cell.icon));
    EXPECT_FALSE(Shown(cell.selectMark));
    EXPECT_FALSE(Shown(cell.glow));
    EXPECT_TRUE(Shown(cell.root));

    ItemCellFiller::FillPlaceholder(cell, S("slot_lock"));
    EXPECT_TRUE(Shown(cell.icon));
    EXPECT_EQ(SpriteOf(cell.icon), "slot_lock");
    ItemCellFiller::HideCell(cell);
    EXPECT_FALSE(Shown(cell.root));
}

TEST_F(ItemCellFillerTest, RoleLinkedItemsShowTheirRolesGrade)
{
    Ref<Image> image = Part<Image>(canvas, "LinkGrade");
    ItemInfo linked = Owned(0, 203, 1);
    ItemCellFiller::FillRoleCardGrade(linked, image);
    EXPECT_TRUE(Shown(image));
    EXPECT_EQ(SpriteOf(image), "num_254");
    ItemCellFiller::FillRoleCardGrade(Owned(0, 201, 1), image);
    EXPECT_FALSE(Shown(image));
}

TEST_F(ItemCellFillerTest, BagCellsShowAssignmentGradesAndSelections)
{
    ItemCell cell = MakeCell();
    ItemInfo blade = Owned(5, 202, 1);
    blade.assigned = true;
    blade.bonusGrade = 4;
    ItemCellFiller::FillBagItem(cell, blade, true);
    EXPECT_TRUE(Shown(cell.assignedMark));
    EXPECT_EQ(U8(cell.assignedText->get_text()), "Worn");
    EXPECT_EQ(SpriteOf(cell.gradeBadge), "num_254");
    EXPECT_FALSE(Shown(cell.compareArrow));
    EXPECT_TRUE(Shown(cell.selectMark));

    // Selection: a selected stack shows the chosen count.
    ItemInfo ore = Owned(6, 201, 30);
    ore.chosenCount = 12;
    ItemCellFiller::FillBagItemForSelection(cell, ore);
    EXPECT_EQ(U8(cell.countText->get_text()), "30");
    EXPECT_FALSE(Shown(cell.selectMark));
    Win71Ctrl::Instance()->sellSelection = {std::make_shared<ItemInfo>(ore)};
    ItemCellFiller::FillBagItemForSelection(cell, ore);
    EXPECT_EQ(U8(cell.countText->get_text()), "12");
    EXPECT_TRUE(Shown(cell.selectMark));
    EXPECT_FALSE(Shown(cell.gradeBadge)); // the row is no equipment

    ItemCellFiller::FillBagEmpty(cell);
    EXPECT_EQ(SpriteOf(cell.icon), "bag_slot_empty");
    EXPECT_EQ(SpriteOf(cell.qualityFrame), "frame_quality_0");
    EXPECT_FALSE(Shown(cell.useBadge));
}

TEST_F(ItemCellFillerTest, TheEquipmentChoiceComparesWithTheSelectedItemAndTheLimit)
{
    ItemCell cell = MakeCell();
    auto selected = std::make_shared<ItemInfo>(Owned(1, 202, 1));
    selected->power = 100;
    inventory->itemAnswer = selected;
    ItemInfo other = Owned(2, 202, 1);
    other.requiredLevel = 30;
    Win71Ctrl* bag = Win71Ctrl::Instance();
    bag->limitValue = 40;

    const struct
    {
        uint16_t selectedSlot;
        uint32_t power;
        bool arrowShown;
        Color colour;
        float rotation;
    } cases[] = {
        {ItemInfo::kSlotNone, 10, true, Bytes(146, 231, 63, 255), 0},
        {1, 150, true, Bytes(146, 231, 63, 255), 0},
        {1, 50, true, Bytes(255, 142, 150, 255), 180},
        {1, 100, false, {}, 0},
    };
    for (const auto& c : cases)
    {
        bag->selectedSlot = c.selectedSlot;
        other.power = c.power;
        ItemCellFiller::FillBagItemForCompare(cell, other, false);
        EXPECT_EQ(Shown(cell.compareArrow), c.arrowShown) << c.power;
        if (!c.arrowShown)
            continue;
        EXPECT_EQ(cell.compareArrow->get_color(), c.colour) << c.power;
        EXPECT_NEAR(std::fmod(ZRotation(cell.compareArrow) + 360.0f, 360.0f), c.rotation, 0.01f) << c.power;
    }
    EXPECT_FALSE(Shown(cell.assignedMark)); // limit 40 reaches level 30

    bag->limitValue = 20;
    ItemCellFiller::FillBagItemForCompare(cell, other, false);
    EXPECT_TRUE(Shown(cell.assignedMark));
    EXPECT_EQ(U8(cell.assignedText->get_text()), "Too low");
    EXPECT_FALSE(Shown(cell.extraPart)); // the fit test is not passed

    other.assigned = true;
    ItemCellFiller::FillBagItemForCompare(cell, other, false);
    EXPECT_TRUE(Shown(cell.assignedMark));
    EXPECT_EQ(U8(cell.assignedText->get_text()), "Worn");
}

TEST_F(ItemCellFillerTest, BagOperationsRefuseACellWithAMissingPart)
{
    ItemCell cell = MakeCell();
    cell.levelText = nullptr;
    ItemInfo ore = Owned(6, 201, 3);
    EXPECT_THROW(ItemCellFiller::FillBagItem(cell, ore, false), System::ManagedException);
    EXPECT_THROW(ItemCellFiller::FillBagEmpty(cell), System::ManagedException);
    EXPECT_NO_THROW(ItemCellFiller::FillFromItem(cell, ore, false));
}

namespace
{
std::vector<RewardEntry> Pairs(std::initializer_list<std::pair<uint16_t, uint32_t>> list)
{
    std::vector<RewardEntry> pairs;
    for (auto [id, amount] : list)
    {
        RewardEntry pair{};
        pair.itemId = id;
        pair.amount = amount;
        pairs.push_back(pair);
    }
    return pairs;
}

// Each entry as "id/kind/amount/quality/name" with "R" for a role.
std::vector<std::string> Describe(const std::vector<ItemDisplayEntry>& entries)
{
    std::vector<std::string> out;
    for (const ItemDisplayEntry& e : entries)
        out.push_back(std::to_string(e.itemId) + "/" + std::to_string(e.kind) + "/" + std::to_string(e.amount) + "/" +
                      std::to_string(e.quality) + "/" + U8(e.name) + (e.isRole ? "R" : ""));
    return out;
}
} // namespace

TEST_F(ItemCellFillerTest, ListBuildersDropPseudoItemsConvertRoleTokensAndGroupByKindAndQuality)
{
    // 301 kind 5 q2; 302 and 305 kind 3 q1 (a tie); 303 kind 3 q4; 304 unstackable; 14 and 29 have rows.
    AddItems({{301, 5, 2, 30201}, {302, 3, 1, 30202}, {303, 3, 4, 30203}, {304, 101, 1, 30204}, {305, 3, 1, 30205},
              {14, 20, 1, 30206}, {29, 20, 1, 30206}});
    RoleRow role{};
    role.id = 7;
    role.grade = 3;
    role.nameTextId = 100086;
    role.appearanceIds = System::Array<uint16_t>::New(3);
    Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
    (*roles)[0] = role;
    ConfigTables::BuildRoleTable(roles);

    // Dropped: a zero id or amount, the pseudo items, id 14 and a token of a role without a row.
    // Item 777 has no row: its entry carries the empty row's id, kind and name.
    const std::vector<RewardEntry> pairs = Pairs({{0, 5}, {301, 0}, {29, 1}, {30, 1}, {65535, 1}, {14, 2}, {304, 1},
                                                  {301, 2}, {302, 3}, {15, 99}, {777, 6}, {303, 4}, {15, 7}, {305, 5}});
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    EXPECT_EQ(Describe(ItemCellFiller::BuildList(pairs)),
              (std::vector<std::string>{"7/0/1/4/TitleR", "0/0/6/0/", "303/3/4/4/Scroll", "302/3/3/1/Blade",
                                        "305/3/5/1/Relic", "301/5/2/2/Ore", "304/101/1/1/Card"}));
    EXPECT_TRUE(popup->IsRevealing());

    EXPECT_EQ(Describe(ItemCellFiller::BuildPlainList(pairs)),
              (std::vector<std::string>{"304/101/1/1/Card", "301/5/2/2/Ore", "302/3/3/1/Blade", "0/0/6/0/",
                                        "303/3/4/4/Scroll", "7/0/1/4/TitleR", "305/3/5/1/Relic"}));
    EXPECT_TRUE(popup->IsRevealing());

    // Every build clears the reveal flag first; only a role entry sets it.
    EXPECT_EQ(Describe(ItemCellFiller::BuildList(Pairs({{15, 99}, {301, 1}}))),
              (std::vector<std::string>{"301/5/1/2/Ore"}));
    EXPECT_FALSE(popup->IsRevealing());
    EXPECT_TRUE(ItemCellFiller::BuildPlainList({}).empty());

    // An unstackable kind wins over the role token; its pieces are a cell each, as the bag holds
    // them (a piece's cell shows no count: seven in one cell would read as one).
    AddItems({{15, 110, 3, 30201}});
    EXPECT_EQ(Describe(ItemCellFiller::BuildList(Pairs({{15, 3}, {303, 1}}))),
              (std::vector<std::string>{"303/3/1/4/Scroll", "15/110/1/3/Ore", "15/110/1/3/Ore", "15/110/1/3/Ore"}));
    EXPECT_FALSE(popup->IsRevealing());
}
