#pragma once
// Rows of the list group, battle scene and group, wave value, timed cue, highlight set, goods, name part, banned word, watch, value block, growth, scene point, value set and model set-up tables.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Records/Record.h"

namespace Game
{
// Puts a list entry (ListEntryRow) into a group.
#define GAME_LIST_GROUP_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, groupId, Public)                                                                  \
    F(uint16_t, listEntryId, Public)
GAME_DECLARE_RECORD(ListGroupRow, GAME_LIST_GROUP_ROW_FIELDS);
using MemberEntryRow = ListGroupRow;

#define GAME_BATTLE_SCENE_ROW_FIELDS(F)                                                          \
    F(uint32_t, id, Public)                                                                      \
    F(uint32_t, value2, Public)                                                                  \
    F(uint16_t, value3, Public)                                                                  \
    F(System::Ref<System::Array<uint8_t>>, slots, Public | FixedSize(8))
struct BattleSceneRow
{
    GAME_RECORD(BattleSceneRow, GAME_BATTLE_SCENE_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

#define GAME_GROUP_PAIR_FIELDS(F)                                                                \
    F(uint8_t, first, Public)                                                                    \
    F(uint16_t, second, Public)
GAME_DECLARE_RECORD(GroupPair, GAME_GROUP_PAIR_FIELDS);

// Rows listed by group for the battle interface.
#define GAME_BATTLE_GROUP_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, groupId, Public)                                                                 \
    F(System::Ref<System::Array<GroupPair>>, pairs, Public | FixedSize(2))                       \
    F(uint32_t, value4, Public)
GAME_DECLARE_RECORD(BattleGroupRow, GAME_BATTLE_GROUP_ROW_FIELDS);
using BattleConditionRow = BattleGroupRow;

#define GAME_ID_PAIR_FIELDS(F)                                                                   \
    F(uint16_t, first, Public)                                                                   \
    F(uint16_t, second, Public)
struct IdPair
{
    GAME_RECORD(IdPair, GAME_ID_PAIR_FIELDS)
    void Init();
};

// The wave value copied into an enemy wave that the server lists explicitly.
#define GAME_WAVE_VALUE_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint32_t, waveValue, Public)                                                               \
    F(System::Ref<System::Array<IdPair>>, pairs, Public | FixedSize(4))
GAME_DECLARE_RECORD(WaveValueRow, GAME_WAVE_VALUE_ROW_FIELDS);
using Mod5Sub32Row = WaveValueRow;

// cueId 0 is an empty slot.
#define GAME_TIMED_CUE_FIELDS(F)                                                                 \
    F(uint16_t, cueId, Public)                                                                   \
    F(uint16_t, delayMs, Public)
GAME_DECLARE_RECORD(TimedCue, GAME_TIMED_CUE_FIELDS);

// Up to ten cues that an actor schedules.
#define GAME_TIMED_CUE_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(System::Ref<System::Array<TimedCue>>, cues, Public | FixedSize(10))
GAME_DECLARE_RECORD(TimedCueRow, GAME_TIMED_CUE_ROW_FIELDS);
using ActionAnimRow = TimedCueRow;

// (kind, id) pairs of a highlight colour's membership test: attr holds the kind, value the id.
#define GAME_HIGHLIGHT_SET_ROW_FIELDS(F)                                                         \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::Array<ItemMainAttr>>, entries, Public | FixedSize(12))
GAME_DECLARE_RECORD(HighlightSetRow, GAME_HIGHLIGHT_SET_ROW_FIELDS);
using ItemUseRow = HighlightSetRow;

#define GAME_GOODS_EXTRA_FIELDS(F)                                                               \
    F(uint16_t, refId, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)
struct GoodsExtra
{
    GAME_RECORD(GoodsExtra, GAME_GOODS_EXTRA_FIELDS)
    // A point of a goods row's time window (its last byte is not read).
    uint16_t GetYear() const { return refId; }
    uint8_t GetMonth() const { return value2; }
    uint8_t GetDay() const { return value3; }
    uint8_t GetHour() const { return value4; }
};
using GoodsDatePoint = GoodsExtra;

// An entry of the goods lists of windows 80 and 88: the item offered and its cost.
#define GAME_GOODS_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, itemId, Public)                                                                  \
    F(uint8_t, itemCount, Public)                                                                \
    F(uint16_t, costKind, Public)                                                                \
    F(int32_t, value9, Public)                                                                   \
    F(int32_t, value10, Public)                                                                  \
    F(uint8_t, value11, Public)                                                                  \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)                                                                  \
    F(uint16_t, requiredValue, Public)                                                           \
    F(uint16_t, value15, Public)                                                                 \
    F(uint8_t, value16, Public)                                                                  \
    F(uint16_t, value17, Public)                                                                 \
    F(uint8_t, value18, Public)                                                                  \
    F(uint32_t, value19, Public)                                                                 \
    F(uint8_t, value20, Public)                                                                  \
    F(System::Ref<System::Array<GoodsExtra>>, extras, Public | FixedSize(2))                     \
    F(uint16_t, value22, Public)
struct GoodsRow
{
    GAME_RECORD(GoodsRow, GAME_GOODS_ROW_FIELDS)
    // The fields under the shop's names.
    uint8_t GetShopKind() const { return value2; }
    uint16_t GetCategory() const { return value3; }
    uint8_t GetSeries() const { return value4; }
    bool IsOnSale() const { return value5 == 1; }
    uint16_t GetCurrency() const { return costKind; }
    int32_t GetListPrice() const { return value9; }
    int32_t GetPrice() const { return value10; }
    uint8_t GetTag() const { return value12; }
    uint8_t GetRequirementType() const { return value13; }
    uint16_t GetRequirementValue() const { return requiredValue; }
    uint8_t GetLimitType() const { return value16; }
    uint16_t GetLimitId() const { return value17; }
    uint8_t GetLimitCount() const { return value18; }
    uint32_t GetNoteTextId() const { return value19; }
    uint8_t GetTimeWindowKind() const { return value20; }
    uint16_t GetLevelRequired() const { return value22; }
};
// The window-80 row and its entry are the goods row and its time-window point.
using Win80Row = GoodsRow;
using Win80Entry = GoodsExtra;

// Parts of player names for the random name generator.
#define GAME_NAME_PART_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::String>, familyName, Public)                                           \
    F(System::Ref<System::String>, givenNameA, Public)                                           \
    F(System::Ref<System::String>, givenNameB, Public)                                           \
    F(System::Ref<System::String>, pairFirst, Public)                                            \
    F(System::Ref<System::String>, pairSecond, Public)
struct NamePartRow
{
    GAME_RECORD(NamePartRow, GAME_NAME_PART_ROW_FIELDS)
    void Init();
};

// A word that a player's text must not equal; exempt 1 skips one of the two checks.
#define GAME_BANNED_WORD_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(System::Ref<System::String>, word, Public)                                                 \
    F(uint8_t, exempt, Public)
GAME_DECLARE_RECORD(BannedWordRow, GAME_BANNED_WORD_ROW_FIELDS);
using FilterWordRow = BannedWordRow;

// An entry of the condition-watch feature of window 36.
#define GAME_WATCH_ROW_FIELDS(F)                                                                 \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint16_t, reachedFlag, Public)                                                             \
    F(uint16_t, value6, Public)                                                                  \
    F(uint16_t, claimedFlag, Public)                                                             \
    F(uint8_t, conditionKind, Public)                                                            \
    F(uint32_t, value9, Public)                                                                  \
    F(uint32_t, value10, Public)                                                                 \
    F(uint32_t, value11, Public)                                                                 \
    F(uint32_t, value12, Public)                                                                 \
    F(uint32_t, value13, Public)                                                                 \
    F(uint8_t, value14, Public)                                                                  \
    F(uint8_t, value15, Public)
GAME_DECLARE_RECORD(WatchRow, GAME_WATCH_ROW_FIELDS);
using ConditionWatchRow = WatchRow;

#define GAME_VALUE_BLOCK_FIELDS(F)                                                               \
    F(uint16_t, value1, Public)                                                                  \
    F(uint16_t, value2, Public)                                                                  \
    F(int32_t, value3, Public)                                                                   \
    F(int32_t, value4, Public)                                                                   \
    F(int32_t, value5, Public)                                                                   \
    F(int32_t, value6, Public)                                                                   \
    F(int32_t, value7, Public)                                                                   \
    F(int32_t, value8, Public)                                                                   \
    F(int32_t, value9, Public)                                                                   \
    F(uint8_t, value10, Public)                                                                  \
    F(uint8_t, value11, Public)                                                                  \
    F(uint8_t, value12, Public)                                                                  \
    F(uint8_t, value13, Public)                                                                  \
    F(uint8_t, value14, Public)                                                                  \
    F(System::Ref<System::Array<int32_t>>, values, Public | FixedSize(10))
GAME_DECLARE_RECORD(ValueBlock, GAME_VALUE_BLOCK_FIELDS);

// A per-map table; value2 keys the per-map store.
#define GAME_VALUE_BLOCK_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(int32_t, value3, Public)                                                                   \
    F(System::Ref<System::Array<ValueBlock>>, blocks, Public | FixedSize(30))
GAME_DECLARE_RECORD(ValueBlockRow, GAME_VALUE_BLOCK_ROW_FIELDS);
using MapBattleEffectTableRow = ValueBlockRow;

#define GAME_VALUE_TAG_FIELDS(F)                                                                 \
    F(uint16_t, value, Public)                                                                   \
    F(uint8_t, tag, Public)
struct ValueTag
{
    GAME_RECORD(ValueTag, GAME_VALUE_TAG_FIELDS)
    void Init();
};

#define GAME_GROWTH_STEP_FIELDS(F)                                                               \
    F(uint8_t, value1, Public)                                                                   \
    F(uint8_t, value2, Public)                                                                   \
    F(uint32_t, value3, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint32_t, value5, Public)                                                                  \
    F(uint16_t, factor, Public)
struct GrowthStep
{
    GAME_RECORD(GrowthStep, GAME_GROWTH_STEP_FIELDS)
    void Init();
};

// Per-step factors that scale equipment values; entry t - 1 holds step t.
#define GAME_GROWTH_ROW_FIELDS(F)                                                                \
    F(uint8_t, id, Public)                                                                       \
    F(System::Ref<System::Array<ValueTag>>, tags, Public | FixedSize(2))                         \
    F(System::Ref<System::Array<GrowthStep>>, steps, Public | FixedSize(5))                      \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint16_t, value6, Public)                                                                  \
    F(uint8_t, value7, Public)
struct GrowthRow
{
    GAME_RECORD(GrowthRow, GAME_GROWTH_ROW_FIELDS)
    void Init();
};

// A scene point of the module-19 scene controller and the main-screen overlay.
#define GAME_SCENE_POINT_ROW_FIELDS(F)                                                           \
    F(uint32_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, mode, Public)                                                                     \
    F(uint8_t, value4, Public)                                                                   \
    F(uint32_t, value5, Public)                                                                  \
    F(uint32_t, value6, Public)                                                                  \
    F(uint32_t, value7, Public)                                                                  \
    F(uint16_t, value8, Public)                                                                  \
    F(uint16_t, value9, Public)                                                                  \
    F(int32_t, value10, Public)                                                                  \
    F(int32_t, value11, Public)                                                                  \
    F(uint16_t, value12, Public)                                                                 \
    F(uint16_t, value13, Public)                                                                 \
    F(uint16_t, value14, Public)                                                                 \
    F(uint16_t, value15, Public)                                                                 \
    F(uint16_t, value16, Public)                                                                 \
    F(uint8_t, value17, Public)                                                                  \
    F(uint16_t, value18, Public)                                                                 \
    F(uint8_t, value19, Public)                                                                  \
    F(uint8_t, value20, Public)                                                                  \
    F(uint8_t, value21, Public)                                                                  \
    F(uint16_t, unlockFlag, Public)                                                              \
    F(uint16_t, value23, Public)                                                                 \
    F(uint16_t, value24, Public)                                                                 \
    F(uint32_t, nameTextId, Public)                                                              \
    F(uint16_t, value26, Public)                                                                 \
    F(uint32_t, secondTextId, Public)                                                            \
    F(uint8_t, value28, Public)
GAME_DECLARE_RECORD(ScenePointRow, GAME_SCENE_POINT_ROW_FIELDS);
using SceneFeatureRow = ScenePointRow;

#define GAME_VALUE_SET_ROW_FIELDS(F)                                                             \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, value3, Public)                                                                  \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint16_t, value7, Public)                                                                  \
    F(uint16_t, value8, Public)                                                                  \
    F(uint8_t, value9, Public)                                                                   \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)                                                                  \
    F(uint16_t, value12, Public)                                                                 \
    F(uint8_t, value13, Public)                                                                  \
    F(uint16_t, value14, Public)                                                                 \
    F(uint8_t, value15, Public)                                                                  \
    F(uint8_t, value16, Public)
struct ValueSetRow
{
    GAME_RECORD(ValueSetRow, GAME_VALUE_SET_ROW_FIELDS)
    void Init();
};
using AuxiliaryRow = ValueSetRow;

// A character model set-up row of the current map.
#define GAME_MODEL_SETUP_ROW_FIELDS(F)                                                           \
    F(uint16_t, id, Public)                                                                      \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint32_t, value6, Public)                                                                  \
    F(uint16_t, value7, Public)                                                                  \
    F(IntPair, value8, Public)                                                                   \
    F(IntPair, value9, Public)                                                                   \
    F(uint16_t, value10, Public)                                                                 \
    F(uint8_t, value11, Public)                                                                  \
    F(uint32_t, value12, Public)                                                                 \
    F(uint32_t, value13, Public)                                                                 \
    F(uint16_t, value14, Public)                                                                 \
    F(uint8_t, value15, Public)                                                                  \
    F(uint8_t, value16, Public)                                                                  \
    F(uint8_t, value17, Public)                                                                  \
    F(uint8_t, value18, Public)                                                                  \
    F(uint8_t, value19, Public)
GAME_DECLARE_RECORD(ModelSetupRow, GAME_MODEL_SETUP_ROW_FIELDS);
using ModelRow = ModelSetupRow;
} // namespace Game
