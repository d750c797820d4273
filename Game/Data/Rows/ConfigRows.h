#pragma once
// The configuration rows whose tables have no other group: text pairs, model timings, packed
// and quad-entry rows, id rows, the wide range row (converted into the timed-effect row) and the
// effect table row. Also the other names some callers use for rows declared elsewhere.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Dictionary.h"

namespace Game
{
#define GAME_TEXT_PAIR_FIELDS(F)                                                                 \
    F(System::Ref<System::String>, first, Public)                                                \
    F(System::Ref<System::String>, second, Public)
GAME_DECLARE_RECORD(TextPair, GAME_TEXT_PAIR_FIELDS);

// The timings of a model, built by the tables from the motion rows: by animation id (or
// transition key a x 10 + b).
struct ModelTimingRow
{
    int32_t Id = 0;
    System::Ref<System::Dictionary<uint8_t, ModelTiming>> timings;
    System::Ref<System::Dictionary<uint8_t, ModelTimingFlags>> flags;
    void InitDefaults();
};

// One timing of one model as the model timing table stores it (16 bytes in memory, 15 packed): the
// model id, the timing's key, its two flag bytes, the clip length in milliseconds and the clip's hit
// count. The table's rows build the ModelTimingRow of each model.
#define GAME_MODEL_TIMING_ENTRY_ROW_FIELDS(F)                                                    \
    F(int32_t, id, Public)                                                                       \
    F(uint8_t, key, Public)                                                                      \
    F(uint8_t, flag0, Public)                                                                    \
    F(uint8_t, flag1, Public)                                                                    \
    F(int32_t, lengthMs, Public)                                                                 \
    F(int32_t, hits, Public)
GAME_DECLARE_RECORD(ModelTimingEntryRow, GAME_MODEL_TIMING_ENTRY_ROW_FIELDS);

#define GAME_U16_QUAD_FIELDS(F)                                                                  \
    F(uint16_t, value0, Public)                                                                  \
    F(uint16_t, value1, Public)                                                                  \
    F(uint16_t, value2, Public)                                                                  \
    F(uint16_t, value3, Public)
struct U16Quad
{
    GAME_RECORD(U16Quad, GAME_U16_QUAD_FIELDS)
    void Clear() { *this = U16Quad{}; }
};

#define GAME_PACKED_THREE_ROW_FIELDS(F)                                                          \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, value4, Public)                                                                   \
    F(uint8_t, value5, Public)                                                                   \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint16_t, value8, Public)                                                                  \
    F(System::Ref<System::Array<U16Quad>>, quads, Public | FixedSize(3))                         \
    F(uint8_t, value24, Public)                                                                  \
    F(uint8_t, value25, Public)
struct PackedThreeRow
{
    GAME_RECORD(PackedThreeRow, GAME_PACKED_THREE_ROW_FIELDS)
    void InitDefaults() { InitRecord(*this); }
};

#define GAME_QUAD_ENTRY_ROW_FIELDS(F)                                                            \
    F(uint8_t, id, Public)                                                                       \
    F(uint16_t, value2, Public)                                                                  \
    F(System::Ref<System::Array<ShortByteEntry>>, entries, Public | FixedSize(4))
GAME_DECLARE_RECORD(QuadEntryRow, GAME_QUAD_ENTRY_ROW_FIELDS);

#define GAME_ID_PAIR_ROW_FIELDS(F)                                                               \
    F(uint16_t, id, Public)                                                                      \
    F(int32_t, textId1, Public)                                                                  \
    F(int32_t, textId2, Public)                                                                  \
    F(uint8_t, value12, Public)                                                                  \
    F(uint16_t, value14, Public)                                                                 \
    F(uint8_t, value16, Public)                                                                  \
    F(uint8_t, value17, Public)                                                                  \
    F(uint16_t, value18, Public)                                                                 \
    F(uint16_t, value20, Public)                                                                 \
    F(uint16_t, value22, Public)
struct IdPairRow
{
    GAME_RECORD(IdPairRow, GAME_ID_PAIR_ROW_FIELDS)
    void Clear() { *this = IdPairRow{}; }
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

#define GAME_ID_ONLY_ROW_FIELDS(F)                                                               \
    F(uint32_t, textId, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint32_t, value8, Public)                                                                  \
    F(uint32_t, value12, Public)
struct IdOnlyRow
{
    GAME_RECORD(IdOnlyRow, GAME_ID_ONLY_ROW_FIELDS)
    void Clear() { *this = IdOnlyRow{}; }
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// The timed-effect row as some tables store it, with spare fields between; the game works with
// the packed form (TimedEffectRow, FromWide).
#define GAME_WIDE_RANGE_ROW_FIELDS(F)                                                            \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value2, Public)                                                                   \
    F(uint16_t, effectId, Public)                                                                \
    F(uint8_t, value6, Public)                                                                   \
    F(uint8_t, value7, Public)                                                                   \
    F(uint8_t, value8, Public)                                                                   \
    F(int32_t, value12, Public)                                                                  \
    F(uint16_t, value16, Public)                                                                 \
    F(IntPair, timing, Public)                                                                   \
    F(IntPair, pair2, Public)                                                                    \
    F(uint16_t, value36, Public)                                                                 \
    F(uint8_t, value38, Public)                                                                  \
    F(uint8_t, value39, Public)                                                                  \
    F(uint8_t, byte40, Public)                                                                   \
    F(uint8_t, byte41, Public)                                                                   \
    F(uint8_t, byte42, Public)                                                                   \
    F(uint8_t, byte43, Public)                                                                   \
    F(uint8_t, byte44, Public)                                                                   \
    F(uint8_t, byte45, Public)                                                                   \
    F(uint8_t, byte46, Public)                                                                   \
    F(uint8_t, byte47, Public)                                                                   \
    F(uint16_t, value48, Public)                                                                 \
    F(uint16_t, value50, Public)                                                                 \
    F(uint16_t, value52, Public)                                                                 \
    F(uint16_t, value54, Public)                                                                 \
    F(uint8_t, value56, Public)                                                                  \
    F(uint8_t, value57, Public)                                                                  \
    F(uint32_t, textId60, Public)                                                                \
    F(uint32_t, value64, Public)                                                                 \
    F(uint16_t, value68, Public)                                                                 \
    F(uint8_t, value70, Public)                                                                  \
    F(uint32_t, value72, Public)                                                                 \
    F(uint16_t, value76, Public)                                                                 \
    F(uint8_t, value78, Public)                                                                  \
    F(System::Ref<System::Array<TimedEffectPoint>>, points, Public | FixedSize(10))              \
    F(uint16_t, value88, Public)
struct WideRangeRow
{
    GAME_RECORD(WideRangeRow, GAME_WIDE_RANGE_ROW_FIELDS)
    // Zeros; the ten points with both range ends unset (2147483647).
    void InitDefaults();
};

// The packed timed-effect row of a wide one, field by field; the points are copied into a new
// array.
TimedEffectRow RangeRowFromWide(const WideRangeRow& wide);

#define GAME_EFFECT_TARGET_FIELDS(F)                                                             \
    F(uint16_t, value0, Public)                                                                  \
    F(uint32_t, value4, Public)                                                                  \
    F(uint8_t, value8, Public)
GAME_DECLARE_RECORD(EffectTarget, GAME_EFFECT_TARGET_FIELDS);

#define GAME_EFFECT_TABLE_ROW_FIELDS(F)                                                          \
    F(IdPairRow, head, Public)                                                                   \
    F(int32_t, groupCount, Public)                                                               \
    F(System::Ref<System::Array<StoredEffectGroup>>, groups, Public | FixedSize(20))             \
    F(int32_t, targetCount, Public)                                                              \
    F(System::Ref<System::Array<EffectTarget>>, targets, Public | FixedSize(20))
struct EffectTableRow
{
    GAME_RECORD(EffectTableRow, GAME_EFFECT_TABLE_ROW_FIELDS)
    // The first u32 of every group, in order, then the head's two text ids.
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Other names of rows declared with their tables.
using TextPairRow = ServerRow;
using FlagTextRow = TextListRow;
using IdTextRow = TextRow;
using ByteBlockRow = RandomSequenceRow;
using SmallValueRow = BattleSceneRow;
using SmallEntryPairRow = BattleGroupRow;
using SmallEntry = GroupPair;
using ConditionRow = WatchRow;
using ConditionStepRow = Win36Row;
using SlotValueRow = IdBytesRow;
using ChoiceRow = IdPointsRow;
using TenSlotRow = TimedCueRow;
using U16Pair = TimedCue;
using FlagBytesRow = StatCoefficientRow;
using Win73Row = FeatureStepRow;
using SixArrayRow = TalentRow;
using DuoEntryRow = PlacementRow;
using QuadSlotRow = SpecialBonusRow;
using SlotBytes = SpecialBonusEntry;
using RangeRowB = ScenePlacementRow;
using RangeRow = TimedEffectRow;
using StageSlotEntry = BattleSetupSlot;
using ActionEffectEntry = ActionPart;
using ItemEntry = AttrValue;
using ItemPart = ItemMainAttr;
using RoleBaseValues = PrimaryAttrs;
using BuffRow = EffectSetRow;
using WidgetLayoutRow = Win88PageRow;
using Win127Entry = Win127Slot;
using Win127SubRow = Win127AttrRow;
} // namespace Game
