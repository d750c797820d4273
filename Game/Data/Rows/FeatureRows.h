#pragma once
// Rows of the window-88 page, step, actor effect, talent, reward tier, set bonus and feature window tables.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Records/Record.h"

namespace Game
{
// The widget that ends every entry of a window-88 page.
#define GAME_PAGE_WIDGET_FIELDS(F)                                                               \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(int32_t, value4, Public)                                                                   \
    F(int32_t, value5, Public)                                                                   \
    F(int32_t, value6, Public)                                                                   \
    F(int32_t, value7, Public)
GAME_DECLARE_RECORD(PageWidget, GAME_PAGE_WIDGET_FIELDS);

#define GAME_PAGE_VALUE_ITEM_FIELDS(F)                                                           \
    F(uint32_t, value, Public)                                                                   \
    F(PageWidget, widget, Public)
GAME_DECLARE_RECORD(PageValueItem, GAME_PAGE_VALUE_ITEM_FIELDS);

#define GAME_PAGE_TEXT_ITEM_FIELDS(F)                                                            \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(uint8_t, value2, Public)                                                                   \
    F(PageWidget, widget, Public)
GAME_DECLARE_RECORD(PageTextItem, GAME_PAGE_TEXT_ITEM_FIELDS);

#define GAME_PAGE_LABEL_FIELDS(F)                                                                \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(PageWidget, widget, Public)
GAME_DECLARE_RECORD(PageLabel, GAME_PAGE_LABEL_FIELDS);

#define GAME_PAGE_VALUE_TEXT_ITEM_FIELDS(F)                                                      \
    F(uint32_t, value, Public)                                                                   \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(uint8_t, value3, Public)                                                                   \
    F(PageWidget, widget, Public)
GAME_DECLARE_RECORD(PageValueTextItem, GAME_PAGE_VALUE_TEXT_ITEM_FIELDS);

// One page of window 88: a title and six groups of widget entries (118 texts).
#define GAME_WIN88_PAGE_ROW_FIELDS(F)                                                            \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, value3, Public)                                                                  \
    F(uint32_t, titleTextId, Public)                                                             \
    F(uint8_t, value5, Public)                                                                   \
    F(System::Ref<System::Array<PageValueItem>>, valueItems, Public | FixedSize(20))             \
    F(System::Ref<System::Array<PageTextItem>>, textItems, Public | FixedSize(30))               \
    F(System::Ref<System::Array<PageTextItem>>, textItems2, Public | FixedSize(8))               \
    F(System::Ref<System::Array<PageLabel>>, labels, Public | FixedSize(5))                      \
    F(System::Ref<System::Array<PageLabel>>, titles, Public | FixedSize(1))                      \
    F(System::Ref<System::Array<PageValueTextItem>>, valueTextItems, Public | FixedSize(5))
struct Win88PageRow
{
    GAME_RECORD(Win88PageRow, GAME_WIN88_PAGE_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using Win88SlotRow = Win88PageRow;

// One step of a role with its attribute bonuses.
#define GAME_STEP_ROW_FIELDS(F)                                                                  \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, tier, Public)                                                                     \
    F(uint32_t, nameTextId, Public)                                                              \
    F(System::Ref<System::Array<AttrValue>>, bonuses, Public | FixedSize(3))                     \
    F(System::Ref<System::Array<ValueTag>>, tags, Public | FixedSize(4))                         \
    F(uint8_t, value7, Public)
struct StepRow
{
    GAME_RECORD(StepRow, GAME_STEP_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// An effect applied to actors and to the player's effect slots.
#define GAME_ACTOR_EFFECT_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(uint8_t, maxCount, Public)                                                                 \
    F(uint16_t, actorParam, Public)                                                              \
    F(uint8_t, actorParam2, Public)                                                              \
    F(uint16_t, iconNumber, Public)                                                              \
    F(uint8_t, slotValue, Public)                                                                \
    F(uint8_t, value10, Public)                                                                  \
    F(uint8_t, value11, Public)                                                                  \
    F(uint16_t, slotValue2, Public)                                                              \
    F(uint16_t, value13, Public)
struct ActorEffectRow
{
    GAME_RECORD(ActorEffectRow, GAME_ACTOR_EFFECT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using ChanceRow = ActorEffectRow;

#define GAME_WIN91_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, value5, Public)                                                                  \
    F(uint16_t, value6, Public)                                                                  \
    F(System::Ref<System::Array<IdPair>>, pairs, Public | FixedSize(4))                          \
    F(uint16_t, value8, Public)                                                                  \
    F(uint32_t, value9, Public)                                                                  \
    F(uint8_t, value10, Public)                                                                  \
    F(uint32_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint16_t, value13, Public)                                                                 \
    F(uint16_t, value14, Public)                                                                 \
    F(uint8_t, value15, Public)                                                                  \
    F(uint16_t, value16, Public)
struct Win91Row
{
    GAME_RECORD(Win91Row, GAME_WIN91_ROW_FIELDS)
    void Init();
    // The fields under the recipe's names: the feature byte tells crafting (91), the evolve window
    // (133) and feature 88 apart; materials are (item id, count) pairs, item id 0 an empty one.
    uint8_t GetFeatureId() const { return value2; }
    uint8_t GetOrder() const { return value3; }
    uint16_t GetProductItemId() const { return value5; }
    uint16_t GetExtraItemId() const { return value8; }
    uint32_t GetExtraCount() const { return value9; }
    uint8_t GetRate() const { return value10; }
    uint32_t GetCost() const { return value11; }
};
using RecipeRow = Win91Row;
using DualKeyRow = Win91Row;

// A talent with two attribute bonuses.
#define GAME_TALENT_ROW_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(System::Ref<System::Array<uint16_t>>, value4, Public | FixedSize(6))                       \
    F(uint8_t, bonus1Attr, Public)                                                               \
    F(uint16_t, bonus1Value, Public)                                                             \
    F(uint8_t, bonus2Attr, Public)                                                               \
    F(uint16_t, bonus2Value, Public)
struct TalentRow
{
    GAME_RECORD(TalentRow, GAME_TALENT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using Win71Row = TalentRow;

#define GAME_WIN79_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, groupValue, Public)                                                              \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(System::Ref<System::Array<uint16_t>>, value6, Public | FixedSize(2))                       \
    F(uint8_t, baseLevel, Public)                                                                \
    F(uint8_t, value8, Public)                                                                   \
    F(uint16_t, value9, Public)                                                                  \
    F(System::Ref<System::Array<uint32_t>>, values, Public | FixedSize(10))                      \
    F(uint8_t, value11, Public)
struct Win79Row
{
    GAME_RECORD(Win79Row, GAME_WIN79_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;

    // The feature row's fields by their use: the 16-bit key (a module-15 entry id, an activity
    // id or a link item's entry id), kind, side (or list number), the badge key, the level and
    // tier requirements, the feature list's id and the parameters (0 past the array).
    uint16_t Key() const { return groupValue; }
    uint8_t Kind() const { return value4; }
    uint8_t Side() const { return value5; }
    uint16_t BadgeKey(int32_t i) const { return value6 && i >= 0 && i < value6->GetLength() ? (*value6)[i] : 0; }
    uint8_t LevelReq() const { return baseLevel; }
    uint8_t TierReq() const { return value8; }
    uint16_t ListId() const { return value9; }
    int32_t Param(int32_t i) const
    {
        return values && i >= 0 && i < values->GetLength() ? static_cast<int32_t>((*values)[i]) : 0;
    }
};
// The 40-byte row of the feature table (module-15 entries, group activities, link items).
using FeatureRow = Win79Row;

#define GAME_REWARD_TIER_FIELDS(F)                                                               \
    F(uint32_t, threshold, Public)                                                               \
    F(uint32_t, value2, Public)                                                                  \
    F(uint16_t, rewardGroupId, Public)                                                           \
    F(uint16_t, value4, Public)
struct RewardTier
{
    GAME_RECORD(RewardTier, GAME_REWARD_TIER_FIELDS)
    void Init();

    // The item of a feature list: two 32-bit values and two 16-bit ones, read by each feature in
    // its own way (a target and a text id, a reward group and a flag id, ...).
    int32_t A() const { return static_cast<int32_t>(threshold); }
    int32_t B() const { return static_cast<int32_t>(value2); }
    uint16_t C() const { return rewardGroupId; }
    uint16_t D() const { return value4; }
};
using FeatureListItem = RewardTier;

// Up to 31 reward tiers of a feature; rows can be replaced at run time.
#define GAME_REWARD_TIER_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<RewardTier>>, tiers, Public | FixedSize(31))
struct RewardTierRow
{
    GAME_RECORD(RewardTierRow, GAME_REWARD_TIER_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using ValueListRow = RewardTierRow;

#define GAME_MOD4_ENTRY_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, values, Public | FixedSize(5))                       \
    F(uint16_t, value9, Public)                                                                  \
    F(uint8_t, value10, Public)                                                                  \
    F(uint16_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint32_t, value13, Public)                                                                 \
    F(uint32_t, value14, Public)                                                                 \
    F(uint32_t, value15, Public)                                                                 \
    F(uint32_t, value16, Public)
struct Mod4EntryRow
{
    GAME_RECORD(Mod4EntryRow, GAME_MOD4_ENTRY_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using Mod4Sub17Row = Mod4EntryRow;

#define GAME_WIN36_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, shownValue, Public)                                                               \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)                                                                   \
    F(uint16_t, value7, Public)                                                                  \
    F(uint8_t, colorCode, Public)                                                                \
    F(uint8_t, value9, Public)
GAME_DECLARE_RECORD(Win36Row, GAME_WIN36_ROW_FIELDS);
using ColorCodeRow = Win36Row;

#define GAME_BYTE_PAIR_FIELDS(F)                                                                 \
    F(uint8_t, first, Public)                                                                    \
    F(uint8_t, second, Public)
GAME_DECLARE_RECORD(BytePair, GAME_BYTE_PAIR_FIELDS);

#define GAME_WIN27_ROW_FIELDS(F)                                                                 \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, refId, Public)                                                                   \
    F(System::Ref<System::Array<BytePair>>, pairs, Public | FixedSize(3))                        \
    F(uint16_t, value4, Public)
GAME_DECLARE_RECORD(Win27Row, GAME_WIN27_ROW_FIELDS);

#define GAME_WIN33_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, countedValue, Public)                                                             \
    F(int32_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint8_t, value7, Public)                                                                   \
    F(System::Ref<System::Array<BytePair>>, pairs, Public | FixedSize(4))
struct Win33Row
{
    GAME_RECORD(Win33Row, GAME_WIN33_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

#define GAME_LINK_PART_FIELDS(F)                                                                 \
    F(uint16_t, refId, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)
GAME_DECLARE_RECORD(LinkPart, GAME_LINK_PART_FIELDS);

#define GAME_BYTE_QUAD_FIELDS(F)                                                                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)
GAME_DECLARE_RECORD(ByteQuad, GAME_BYTE_QUAD_FIELDS);

// A row found by its linkId, read by module-4 and module-15 controllers.
#define GAME_ID_SET_ROW_FIELDS(F)                                                                \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, linkId, Public)                                                                  \
    F(LinkPart, part1, Public)                                                                   \
    F(LinkPart, part2, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(System::Ref<System::Array<uint8_t>>, bytes, Public | FixedSize(3))                         \
    F(System::Ref<System::Array<ByteQuad>>, quads, Public | FixedSize(4))
GAME_DECLARE_RECORD(IdSetRow, GAME_ID_SET_ROW_FIELDS);

// A row of window 41, keyed by its position in the table.
#define GAME_WIN41_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(IntPair, value3, Public)                                                                   \
    F(uint16_t, value4, Public)                                                                  \
    F(uint16_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)                                                                   \
    F(uint16_t, value7, Public)                                                                  \
    F(uint8_t, value8, Public)                                                                   \
    F(uint32_t, value9, Public)                                                                  \
    F(uint32_t, value10, Public)
struct Win41Row
{
    GAME_RECORD(Win41Row, GAME_WIN41_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A one-time event of window 56 and chat window 10, gated by a player flag.
#define GAME_WIN56_TRIGGER_ROW_FIELDS(F)                                                         \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, enabled, Public)                                                                  \
    F(uint8_t, gateKind, Public)                                                                 \
    F(uint16_t, flagId, Public)                                                                  \
    F(uint32_t, value5, Public)                                                                  \
    F(uint32_t, messageTextId, Public)                                                           \
    F(uint32_t, value7, Public)                                                                  \
    F(uint16_t, value8, Public)                                                                  \
    F(uint16_t, value9, Public)                                                                  \
    F(uint16_t, value10, Public)
struct Win56TriggerRow
{
    GAME_RECORD(Win56TriggerRow, GAME_WIN56_TRIGGER_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using Win56Row = Win56TriggerRow;

#define GAME_SELECTOR_PAIR_FIELDS(F)                                                             \
    F(uint16_t, first, Public)                                                                   \
    F(uint16_t, second, Public)
GAME_DECLARE_RECORD(SelectorPair, GAME_SELECTOR_PAIR_FIELDS);

// The ten text lines of window 56 for a trigger, chained by nextId.
#define GAME_WIN56_TEXT_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(SelectorPair, selector, Public)                                                            \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint32_t, value5, Public)                                                                  \
    F(int32_t, value6, Public)                                                                   \
    F(int32_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(System::Ref<System::Array<int32_t>>, values, Public | FixedSize(14))                       \
    F(uint16_t, nextId, Public)                                                                  \
    F(uint8_t, value11, Public)                                                                  \
    F(System::Ref<System::String>, text1, Public)                                                \
    F(System::Ref<System::String>, text2, Public)                                                \
    F(System::Ref<System::String>, text3, Public)                                                \
    F(System::Ref<System::String>, text4, Public)                                                \
    F(System::Ref<System::String>, text5, Public)                                                \
    F(System::Ref<System::String>, text6, Public)                                                \
    F(System::Ref<System::String>, text7, Public)                                                \
    F(System::Ref<System::String>, text8, Public)                                                \
    F(System::Ref<System::String>, text9, Public)                                                \
    F(System::Ref<System::String>, text10, Public)
struct Win56TextRow
{
    GAME_RECORD(Win56TextRow, GAME_WIN56_TEXT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // The ten texts in field order.
    System::Ref<System::Array<System::Ref<System::String>>> GetTexts() const;
};
using Win56DetailRow = Win56TextRow;

#define GAME_WIN106_ROW_FIELDS(F)                                                                \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint32_t, value7, Public)                                                                  \
    F(uint32_t, value8, Public)                                                                  \
    F(uint16_t, value9, Public)                                                                  \
    F(uint16_t, value10, Public)
struct Win106Row
{
    GAME_RECORD(Win106Row, GAME_WIN106_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // Bits 1, 2, 4, 5, 6 and 7 of the flags word (value10).
    bool HasFlag1() const;
    bool HasFlag2() const;
    bool HasFlag4() const;
    bool HasFlag5() const;
    bool HasFlag6() const;
    bool HasFlag7() const;

    // The ranking row's fields by their use.
    uint8_t Group() const { return value2; }
    int32_t NameText() const { return static_cast<int32_t>(value3); }
    int32_t DescriptionText() const { return static_cast<int32_t>(value4); }
    uint8_t RequestKind() const { return value5; }
    uint16_t RequestKey() const { return value6; }
    int32_t ScoreText() const { return static_cast<int32_t>(value7); }
    int32_t ValueText() const { return static_cast<int32_t>(value8); }
    uint16_t TaskListId() const { return value9; }
    uint16_t Flags() const { return value10; }
};
// A ranking the ranking window offers (28 bytes).
using RankingRow = Win106Row;

// A conditional bonus of a special item at one stage; attr 0 is an empty entry.
#define GAME_SPECIAL_BONUS_ENTRY_FIELDS(F)                                                       \
    F(uint8_t, type, Public)                                                                     \
    F(uint8_t, condition, Public)                                                                \
    F(uint8_t, attr, Public)                                                                     \
    F(uint8_t, negate, Public)                                                                   \
    F(uint16_t, base, Public)                                                                    \
    F(uint16_t, perLevel, Public)
GAME_DECLARE_RECORD(SpecialBonusEntry, GAME_SPECIAL_BONUS_ENTRY_FIELDS);

#define GAME_SPECIAL_BONUS_ROW_FIELDS(F)                                                         \
    F(uint8_t, id, Public)                                                                       \
    F(uint32_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint8_t, iconNumber, Public)                                                               \
    F(System::Ref<System::Array<SpecialBonusEntry>>, entries, Public | FixedSize(4))
struct SpecialBonusRow
{
    GAME_RECORD(SpecialBonusRow, GAME_SPECIAL_BONUS_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using ItemIconRow = SpecialBonusRow;

#define GAME_SET_TIER_BONUS_FIELDS(F)                                                            \
    F(uint8_t, attr1, Public)                                                                    \
    F(uint16_t, value1, Public)                                                                  \
    F(uint8_t, attr2, Public)                                                                    \
    F(uint16_t, value2, Public)
GAME_DECLARE_RECORD(SetTierBonus, GAME_SET_TIER_BONUS_FIELDS);

// An equipment set; tier k applies from k + 2 pieces worn.
#define GAME_EQUIP_SET_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, nameTextId, Public)                                                              \
    F(System::Ref<System::Array<uint16_t>>, value3, Public | FixedSize(5))                       \
    F(System::Ref<System::Array<SetTierBonus>>, tierBonuses, Public | FixedSize(4))
GAME_DECLARE_RECORD(EquipSetRow, GAME_EQUIP_SET_ROW_FIELDS);
using InventoryConfigRow = EquipSetRow;
// A guide entry of window 134 (36 bytes): its tab, texts, icon, requirements, badge key (kind
// = id - id mod 1000, sub = id mod 1000), reward group, preview unit type and effect sequence.
#define GAME_GUIDE_ROW_FIELDS(F)                                                                 \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, type, Public)                                                                     \
    F(uint32_t, nameText, Public)                                                                \
    F(uint8_t, iconKind, Public)                                                                 \
    F(uint16_t, iconNumber, Public)                                                              \
    F(uint16_t, levelReq, Public)                                                                \
    F(uint8_t, tierReq, Public)                                                                  \
    F(uint16_t, flagReq, Public)                                                                 \
    F(uint16_t, badgeId, Public)                                                                 \
    F(uint16_t, rewardGroup, Public)                                                             \
    F(uint32_t, descText, Public)                                                                \
    F(uint8_t, unitType, Public)                                                                 \
    F(int32_t, sequenceId, Public)
GAME_DECLARE_RECORD(GuideRow, GAME_GUIDE_ROW_FIELDS);

// A time-window row (32 bytes): the key in the high half of its first word, and a list of 4-byte
// records (a daily window's start hour, start minute, end hour, end minute; or a start and an end
// day in the first two bytes).
#define GAME_TIME_WINDOW_ROW_FIELDS(F)                                                           \
    F(uint32_t, keyWord, Public)                                                                 \
    F(uint32_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, records, Public | FixedSize(16))                     \
    F(uint32_t, value6, Public)                                                                  \
    F(uint32_t, value7, Public)
struct TimeWindowRow
{
    GAME_RECORD(TimeWindowRow, GAME_TIME_WINDOW_ROW_FIELDS)
    uint16_t Key() const { return static_cast<uint16_t>(keyWord >> 16); }
    // Byte i of the record list (0 past it).
    uint8_t RecordByte(int32_t i) const { return records && i >= 0 && i < records->GetLength() ? (*records)[i] : 0; }
};

// An extra row of a 16-bit id (28 bytes): its text id.
#define GAME_EXTRA_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(int32_t, textId, Public)                                                                   \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint32_t, value5, Public)                                                                  \
    F(uint32_t, value6, Public)                                                                  \
    F(uint32_t, value7, Public)
GAME_DECLARE_RECORD(ExtraRow, GAME_EXTRA_ROW_FIELDS);

// A rank title (16 bytes): its text offset in mapped-text group 4 (also its key), the badge
// number and the colour code of its text.
#define GAME_RANK_TITLE_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, badgeNumber, Public)                                                              \
    F(uint32_t, value4, Public)                                                                  \
    F(uint8_t, colorCode, Public)
GAME_DECLARE_RECORD(RankTitleRow, GAME_RANK_TITLE_ROW_FIELDS);
// A feature-settings row of a one-byte id: row 17 names the step feature's timed entry (its
// second 16-bit field) and its step list.
#define GAME_FEATURE_SETTING_ROW_FIELDS(F)                                                       \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, value2, Public)                                                                  \
    F(uint16_t, entryId, Public)                                                                 \
    F(uint16_t, stepListId, Public)                                                              \
    F(uint32_t, value5, Public)
GAME_DECLARE_RECORD(FeatureSettingRow, GAME_FEATURE_SETTING_ROW_FIELDS);

// One item of a step record (12 bytes): two words and two 16-bit values whose meaning the record's
// reader gives.
#define GAME_STEP_ITEM_FIELDS(F)                                                                 \
    F(uint32_t, a, Public)                                                                       \
    F(uint32_t, b, Public)                                                                       \
    F(uint16_t, c, Public)                                                                       \
    F(uint16_t, d, Public)
GAME_DECLARE_RECORD(StepItem, GAME_STEP_ITEM_FIELDS);

// A step record of a 16-bit id: its items (a step list, or one step's title, image and reward
// slots in items 5 and 10-13).
#define GAME_STEP_RECORD_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<StepItem>>, items, Public | FixedSize(16))
struct StepRecordRow
{
    GAME_RECORD(StepRecordRow, GAME_STEP_RECORD_ROW_FIELDS)
    // Item i, or null past the items.
    const StepItem* ItemAt(int64_t i) const
    {
        return items && i >= 0 && i < items->GetLength() ? &(*items)[static_cast<int32_t>(i)] : nullptr;
    }
};

// A privilege row of the step feature (48 bytes), keyed by its first byte: its value (sort key and
// the number its texts show), the player flag and cache values that state it, its texts, marks
// and icon, and the edition it belongs to.
#define GAME_WIN77_ROW_FIELDS(F)                                                                 \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, value, Public)                                                                   \
    F(uint16_t, flagId, Public)                                                                  \
    F(uint32_t, titleTextId, Public)                                                             \
    F(uint16_t, extra, Public)                                                                   \
    F(uint8_t, kind, Public)                                                                     \
    F(uint16_t, markA, Public)                                                                   \
    F(uint16_t, markB, Public)                                                                   \
    F(uint16_t, markC, Public)                                                                   \
    F(uint8_t, enabled, Public)                                                                  \
    F(System::Ref<System::Array<uint32_t>>, statusTextIds, Public | FixedSize(4))              \
    F(System::Ref<System::Array<uint8_t>>, valueIds, Public | FixedSize(2))                    \
    F(uint16_t, icon, Public)                                                                    \
    F(uint8_t, edition, Public)
struct Win77Row
{
    GAME_RECORD(Win77Row, GAME_WIN77_ROW_FIELDS)
    uint32_t StatusTextId(int32_t i) const
    {
        return statusTextIds && i >= 0 && i < statusTextIds->GetLength() ? (*statusTextIds)[i] : 0;
    }
    uint8_t ValueId(int32_t i) const { return valueIds && i >= 0 && i < valueIds->GetLength() ? (*valueIds)[i] : 0; }
    // Bits 1, 2 and 4 for the non-zero marks.
    uint32_t MarkFlags() const { return (markA != 0 ? 1u : 0u) | (markB != 0 ? 2u : 0u) | (markC != 0 ? 4u : 0u); }
};

// A timed entry's display row (32 bytes) by its 16-bit id: the name and description texts and the
// icon number the effect windows show.
#define GAME_TIMED_ENTRY_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(int32_t, nameTextId, Public)                                                               \
    F(int32_t, descriptionTextId, Public)                                                        \
    F(uint32_t, value5, Public)                                                                  \
    F(uint32_t, value6, Public)                                                                  \
    F(uint16_t, iconNumber, Public)                                                              \
    F(uint16_t, value8, Public)                                                                  \
    F(uint32_t, value9, Public)                                                                  \
    F(uint32_t, value10, Public)
GAME_DECLARE_RECORD(TimedEntryRow, GAME_TIMED_ENTRY_ROW_FIELDS);

// A row of a numbered simple table (12 bytes): three 32-bit values, read by position.
#define GAME_SIMPLE_ROW_FIELDS(F)                                                                \
    F(uint32_t, a, Public)                                                                       \
    F(uint32_t, b, Public)                                                                       \
    F(uint32_t, c, Public)
GAME_DECLARE_RECORD(SimpleRow, GAME_SIMPLE_ROW_FIELDS);

static_assert(sizeof(GuideRow) == 36 && sizeof(TimeWindowRow) == 32 && sizeof(ExtraRow) == 28 && sizeof(RankTitleRow) == 16);
} // namespace Game
