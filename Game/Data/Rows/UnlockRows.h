#pragma once
// Rows of the feature, unlock, rank, voice, placement and product tables.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Records/Record.h"

namespace Game
{
// A grouped text entry of window 57.
#define GAME_WIN57_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, groupTextId, Public)                                                             \
    F(uint8_t, group, Public)                                                                    \
    F(uint32_t, textId, Public)                                                                  \
    F(uint32_t, detailTextId, Public)                                                            \
    F(uint8_t, value3, Public)
struct Win57Row
{
    GAME_RECORD(Win57Row, GAME_WIN57_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A player level read by the window-10 popup.
#define GAME_LEVEL_UP_ROW_FIELDS(F)                                                              \
    F(uint16_t, level, Public)                                                                   \
    F(uint32_t, value1, Public)                                                                  \
    F(uint32_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(System::Ref<System::Array<BytePair>>, pairs, Public | FixedSize(3))                        \
    F(uint8_t, unlockId, Public)
struct LevelUpRow
{
    GAME_RECORD(LevelUpRow, GAME_LEVEL_UP_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using Win10Row = LevelUpRow;

// The skill a role class learns at a level: the level row's skill key picks, within the class of
// the player's main role, the battle action the level-up window shows. One entry per (class, key);
// the first row of a pair wins, class 0 or key 0 rows are not kept.
#define GAME_CLASS_SKILL_ROW_FIELDS(F)                                                           \
    F(uint8_t, roleClass, Public)                                                                \
    F(uint8_t, skillKey, Public)                                                                 \
    F(uint16_t, actionId, Public)
GAME_DECLARE_RECORD(ClassSkillRow, GAME_CLASS_SKILL_ROW_FIELDS);

// A row of the module-3 sub-60 feature, kept in lists by group.
#define GAME_MOD3_SUB60_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, group, Public)                                                                   \
    F(uint8_t, order, Public)                                                                    \
    F(uint32_t, textId, Public)                                                                  \
    F(uint16_t, itemId, Public)                                                                  \
    F(uint16_t, amount, Public)                                                                  \
    F(uint32_t, value5, Public)                                                                  \
    F(uint16_t, value6, Public)                                                                  \
    F(uint16_t, doneFlagId, Public)                                                              \
    F(uint8_t, value8, Public)                                                                   \
    F(uint8_t, value9, Public)                                                                   \
    F(uint8_t, value10, Public)                                                                  \
    F(uint16_t, value11, Public)                                                                 \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)                                                                  \
    F(uint16_t, value14, Public)                                                                 \
    F(uint16_t, value15, Public)
struct Mod3Sub60Row
{
    GAME_RECORD(Mod3Sub60Row, GAME_MOD3_SUB60_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // The fields under the hand-in's names (group is the scene key, 0 the common list).
    uint16_t GetSceneKey() const { return group; }
    uint32_t GetHeaderTextId() const { return textId; }
    uint16_t GetCostItemId() const { return itemId; }
    uint16_t GetCostCount() const { return amount; }
    uint32_t GetDescriptionTextId() const { return value5; }
    uint16_t GetRewardGroupId() const { return value6; }
    uint16_t GetDestinationId() const { return value11; }
    uint8_t GetRequiredTier() const { return value12; }
    uint8_t GetGroupNumber() const { return value13; }
};
using HandInRow = Mod3Sub60Row;
using Win91EntryRow = Mod3Sub60Row;

// The conditions under which a feature is open.
#define GAME_UNLOCK_ROW_FIELDS(F)                                                                \
    F(uint8_t, id, Public)                                                                       \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, group, Public)                                                                    \
    F(uint8_t, order, Public)                                                                    \
    F(uint16_t, level, Public)                                                                   \
    F(uint16_t, flagId, Public)                                                                  \
    F(uint8_t, flags, Public)                                                                    \
    F(uint8_t, kind, Public)
struct UnlockRow
{
    GAME_RECORD(UnlockRow, GAME_UNLOCK_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A battle action offered to a role type from a level on.
#define GAME_MOD4_SUB23_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, roleType, Public)                                                                 \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, actionId, Public)                                                                \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, level, Public)                                                                   \
    F(System::Ref<System::Array<uint16_t>>, values, Public | FixedSize(9))
GAME_DECLARE_RECORD(Mod4Sub23Row, GAME_MOD4_SUB23_ROW_FIELDS);
using ActionSlotRow = Mod4Sub23Row;

#define GAME_WIN127_SLOT_FIELDS(F)                                                               \
    F(System::Ref<System::Array<AttrValue>>, bonuses, Public | FixedSize(2))                     \
    F(uint16_t, points, Public)                                                                  \
    F(uint8_t, count, Public)
struct Win127Slot
{
    GAME_RECORD(Win127Slot, GAME_WIN127_SLOT_FIELDS)
    void Init();
};

// An entry of the window-127 feature with four stages of attribute bonuses.
#define GAME_WIN127_ROW_FIELDS(F)                                                                \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, value1, Public)                                                                   \
    F(uint16_t, flagId, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(uint16_t, roleId, Public)                                                                  \
    F(uint8_t, quality, Public)                                                                  \
    F(System::Ref<System::Array<Win127Slot>>, stages, Public | FixedSize(4))
struct Win127Row
{
    GAME_RECORD(Win127Row, GAME_WIN127_ROW_FIELDS)
    void Init();
    uint8_t GetSortKey() const { return value1; }
    uint8_t GetCategory() const { return value3; }
};
using Win127EntryRow = Win127Row;

// Attribute bonuses of the window-127 feature for a role group.
#define GAME_WIN127_ATTR_ROW_FIELDS(F)                                                           \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, value1, Public)                                                                   \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint32_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(System::Ref<System::Array<uint16_t>>, values, Public | FixedSize(5))                       \
    F(uint8_t, roleGroup, Public)                                                                \
    F(System::Ref<System::Array<AttrValue>>, bonuses, Public | FixedSize(4))
struct Win127AttrRow
{
    GAME_RECORD(Win127AttrRow, GAME_WIN127_ATTR_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
    // The fields under the collection set's names: five member entry ids, the set kind (0-3 a
    // role kind, 10 every role) and the bonuses of a placed set.
    uint32_t GetDescriptionTextId() const { return value3; }
    uint16_t GetIconNumber() const { return value4; }
    uint8_t GetSetKind() const { return roleGroup; }
};
using Win127SetRow = Win127AttrRow;
using Win127DetailRow = Win127AttrRow;

// Attribute bonuses that apply from a required count on (kept by position).
#define GAME_COUNT_BONUS_ROW_FIELDS(F)                                                           \
    F(uint16_t, required, Public)                                                                \
    F(System::Ref<System::Array<AttrValue>>, bonuses, Public | FixedSize(3))
struct CountBonusRow
{
    GAME_RECORD(CountBonusRow, GAME_COUNT_BONUS_ROW_FIELDS)
    void Init();
};
using Win127MilestoneRow = CountBonusRow;
using Win89Row = CountBonusRow;

// A role rank: the primary attribute multiplier in percent and its costs.
#define GAME_RANK_ROW_FIELDS(F)                                                                  \
    F(uint8_t, rank, Public)                                                                     \
    F(uint16_t, percent, Public)                                                                 \
    F(System::Ref<System::Array<ValueTag>>, costs, Public | FixedSize(4))
GAME_DECLARE_RECORD(RankRow, GAME_RANK_ROW_FIELDS);
using RoleKindRow = RankRow;

#define GAME_TEXT_VOICE_ROW_FIELDS(F)                                                            \
    F(uint32_t, textId, Public)                                                                  \
    F(uint16_t, soundId, Public)                                                                 \
    F(uint16_t, soundId2, Public)
struct TextVoiceRow
{
    GAME_RECORD(TextVoiceRow, GAME_TEXT_VOICE_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A place of the scene placement feature with the attribute shares it passes on.
#define GAME_PLACEMENT_ROW_FIELDS(F)                                                             \
    F(uint8_t, id, Public)                                                                       \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint8_t, boost, Public)                                                                    \
    F(System::Ref<System::Array<AttrValue>>, bonuses, Public | FixedSize(2))                     \
    F(uint8_t, kind, Public)                                                                     \
    F(uint16_t, matchId, Public)
struct PlacementRow
{
    GAME_RECORD(PlacementRow, GAME_PLACEMENT_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

#define GAME_MOD10_ROW_FIELDS(F)                                                                 \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, category, Public)                                                                 \
    F(uint32_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(uint16_t, value4, Public)                                                                  \
    F(uint16_t, value5, Public)                                                                  \
    F(uint8_t, value6, Public)                                                                   \
    F(uint16_t, value7, Public)                                                                  \
    F(uint16_t, handlerCode, Public)                                                             \
    F(uint32_t, rewardGroupId, Public)                                                           \
    F(uint32_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)                                                                  \
    F(uint32_t, value12, Public)
struct Mod10Row
{
    GAME_RECORD(Mod10Row, GAME_MOD10_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using HandlerTableRow = Mod10Row;

#define GAME_PRODUCT_ROW_FIELDS(F)                                                               \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, value1, Public)                                                                  \
    F(uint16_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)                                                                  \
    F(uint16_t, value4, Public)                                                                  \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint16_t, value7, Public)                                                                  \
    F(uint16_t, value8, Public)                                                                  \
    F(uint8_t, value9, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, amounts, Public | FixedSize(4))                      \
    F(System::Ref<System::Array<uint8_t>>, flags, Public | FixedSize(2))                         \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)
struct ProductRow
{
    GAME_RECORD(ProductRow, GAME_PRODUCT_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using ByteKeyRow = ProductRow;

#define GAME_SCENE_UNIT_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, value, Public)                                                                   \
    F(uint16_t, value2, Public)
struct SceneUnitRow
{
    GAME_RECORD(SceneUnitRow, GAME_SCENE_UNIT_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
using SceneActionRow = SceneUnitRow;

// A row of window 12's slot table (32 bytes): its id, kind and value.
#define GAME_WIN12_SLOT_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, value3, Public)                                                                   \
    F(uint16_t, value, Public)                                                                   \
    F(System::Ref<System::Array<uint8_t>>, bytes, Public | FixedSize(26))
GAME_DECLARE_RECORD(Win12SlotRow, GAME_WIN12_SLOT_ROW_FIELDS);

#define GAME_WIN777_ROW_FIELDS(F)                                                                \
    F(uint8_t, id, Public)                                                                       \
    F(uint8_t, value1, Public)                                                                   \
    F(uint16_t, value2, Public)                                                                  \
    F(uint32_t, value3, Public)
struct Win777Row
{
    GAME_RECORD(Win777Row, GAME_WIN777_ROW_FIELDS)
    void Init();
    uint8_t GetLabelKind() const { return value1; }
    uint16_t GetItemId() const { return value2; }
    uint32_t GetAmount() const { return value3; }
};
using BoardSlotRow = Win777Row;
} // namespace Game
