#pragma once
// The shared item and reward cell: an icon on a quality frame, a name in the quality's colour, an
// amount and small badges and marks. Windows bind the parts their layout has; ItemCellFiller fills
// a cell from an item id, an item record, an item row or a reward entry, empties it or shows a
// placeholder. The general operations skip parts that are missing; the bag window's operations
// expect every part they touch (a missing one is the null-reference error).

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Player/Inventory.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace Game
{
struct ItemRow;
class SpriteFrameAnimation;

#define GAME_ITEM_CELL_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::Component>, button, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, qualityFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, useBadge, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, selectMark, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, kindBadge, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, flagMark, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, compareArrow, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, assignedMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, assignedText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeBadge, Public)                                   \
    F(System::Ref<ZorvoEngine::Component>, extraPart, Public)                                    \
    F(System::Ref<SpriteFrameAnimation>, glow, Public)

// The parts of one cell; every part is optional.
struct ItemCell
{
    ZORVO_VALUE_TYPE(ItemCell)
    ZORVO_DECLARE_FIELDS(GAME_ITEM_CELL_FIELDS)
};

// One reward of a list: its item, kind, amount, quality and name; the no-glow flag keeps the
// glow off.
struct CellReward
{
    uint16_t itemId = 0;
    uint8_t kind = 0;
    uint32_t amount = 0;
    uint8_t quality = 0;
    System::Ref<System::String> name;
    bool noGlow = false;
};

class ItemCellFiller
{
public:
    // Sprite names and texts of the cells.
    static constexpr const char16_t* kGlowPrefix = u"fx_item_glow_";
    static constexpr const char16_t* kUseBadgeSprite = u"badge_item_use";
    static constexpr const char16_t* kFlagBadgeSprite = u"badge_item_flag";
    static constexpr const char16_t* kKindBadgeSpriteA = u"badge_kind_116";
    static constexpr const char16_t* kKindBadgeSpriteB = u"badge_kind_154";
    static constexpr const char16_t* kBagPlaceholderSprite = u"bag_slot_empty";
    static constexpr const char16_t* kBagExpandSprite = u"bag_slot_expand";
    static constexpr int32_t kSpecialAmountText = 21101;
    static constexpr int32_t kAssignedText = 21148;
    static constexpr int32_t kOverLimitText = 21535;
    static constexpr float kGlowLoopDelay = 2.0f;

    // Colours: the count text, the glow of grades 3-5 (others light), the comparison arrow.
    static ZorvoEngine::Color CountColor();
    static ZorvoEngine::Color GlowColor(int32_t quality);
    static ZorvoEngine::Color HigherColor();
    static ZorvoEngine::Color LowerColor();

    // General operations: missing parts are skipped.
    // The item of the id with the count (hidden, and logged, when the item table lacks the id).
    static void FillByItemId(ItemCell& cell, uint16_t itemId, uint8_t count, bool select);
    static void FillFromItem(ItemCell& cell, const ItemInfo& item, bool select);
    static void FillFromRow(ItemCell& cell, const ItemRow& row, uint32_t amount, bool select);
    // scaled: the amounts of the reward kinds 11, 12 and 17 are percentages of the player's base
    // value of the kind.
    static void FillFromReward(ItemCell& cell, const CellReward& reward, bool select, bool scaled);
    // The count that cell shows: none for a piece or a general (one each), kind 151's fixed one,
    // else the amount (in ten-thousands from 10000, or scaled as above).
    static System::Ref<System::String> RewardCountText(const CellReward& reward, bool scaled);
    // The cell's record of a listed entry (its item, kind, amount, quality and name).
    static CellReward RewardOf(const ItemDisplayEntry& entry);
    static void Clear(ItemCell& cell);
    static void FillPlaceholder(ItemCell& cell, const System::Ref<System::String>& spriteName);
    static void HideCell(ItemCell& cell);

    // The bag window's operations: every part they touch must be bound.
    static void FillBagItem(ItemCell& cell, const ItemInfo& item, bool select);
    static void FillBagItemWithRow(ItemCell& cell, const ItemInfo& item, bool select);
    static void FillBagItemForSelection(ItemCell& cell, const ItemInfo& item);
    static void FillBagItemForCompare(ItemCell& cell, const ItemInfo& item, bool select);
    static void FillBagEmpty(ItemCell& cell);
    // The bag window's cell forms by their page: the bag, the window-80 selection, the equipment
    // candidates (featured and over-level marks), the pick pages, the bag expansion cell and the
    // locked cell; and the item effect widget of the detail panel.
    static void FillBagCell(ItemCell& cell, const ItemInfo& item, bool select) { FillBagItem(cell, item, select); }
    static void FillSelectCell(ItemCell& cell, const ItemInfo& item) { FillBagItemForSelection(cell, item); }
    static void FillCandidateCell(ItemCell& cell, const ItemInfo& item, bool select) { FillBagItemForCompare(cell, item, select); }
    static void FillPickCell(ItemCell& cell, const ItemInfo& item, bool select) { FillBagItemWithRow(cell, item, select); }
    static void FillExpandCell(ItemCell& cell);
    static void FillLockedCell(ItemCell& cell, const System::Ref<System::String>& spriteName) { FillPlaceholder(cell, spriteName); }
    static void SetItemEffect(const ItemInfo& item, const System::Ref<SpriteFrameAnimation>& effect) { FillGlow(item, effect); }

    // The grade badge of a role-linked item (kind 116 whose first part links a role): shown with
    // the role's grade sprite, hidden otherwise.
    static void FillRoleCardGrade(const ItemInfo& item, System::Ref<ZorvoEngine::UI::Image>& image);

    // Part helpers.
    static void FillGlow(const ItemInfo& item, const System::Ref<SpriteFrameAnimation>& glow);
    static void FillUseBadge(const ItemInfo& item, const System::Ref<ZorvoEngine::UI::Image>& badge);
    static void FillUseBadgeBag(const ItemInfo& item, const System::Ref<ZorvoEngine::UI::Image>& badge);
    static void FillKindBadge(int32_t kind, const System::Ref<ZorvoEngine::UI::Image>& badge);
    // Compares the item's power with the power of the bag window's selected item.
    static void FillCompareArrow(uint32_t value, const System::Ref<ZorvoEngine::UI::Image>& arrow);

    // (item id, amount) pairs as display entries: the item list popup's grouped and sorted, and
    // plain, builders (they also set or clear the popup's reveal flag).
    static std::vector<ItemDisplayEntry> BuildList(const std::vector<RewardEntry>& pairs);
    static std::vector<ItemDisplayEntry> BuildPlainList(const std::vector<RewardEntry>& pairs);

    // The inventory's count text: empty for the unstackable kinds and kind 151, else the stack
    // count in ten-thousands with a decimal digit.
    static System::Ref<System::String> CountText(const ItemInfo& item);
    // The level suffix: kind 151 text 20008 with min(level + 1, 5); other kinds "+level", empty
    // at level 0.
    static System::Ref<System::String> LevelSuffix(int32_t kind, int32_t level);
    static bool IsUnstackableKind(int32_t kind) { return kind >= 101 && kind <= 115; }

    // The record FillByItemId built last.
    static const ItemInfo& ScratchItem() { return s_ScratchItem; }

private:
    static inline ItemInfo s_ScratchItem;
};
} // namespace Game
