#include "Game/Data/Rows/ConfigRows.h"

#include "Game/Data/Tables/TableFormat.h"

#include <cstddef>

namespace Game
{
using namespace System;

// The rows in memory.
static_assert(sizeof(TextPair) == 16 && sizeof(ModelTimingRow) == 24 && offsetof(ModelTimingRow, flags) == 16);
static_assert(sizeof(U16Quad) == 8 && sizeof(PackedThreeRow) == 32 && offsetof(PackedThreeRow, value8) == 8 &&
              offsetof(PackedThreeRow, quads) == 16 && offsetof(PackedThreeRow, value25) == 25);
static_assert(sizeof(QuadEntryRow) == 16 && offsetof(QuadEntryRow, value2) == 2 && offsetof(QuadEntryRow, entries) == 8);
static_assert(sizeof(IdPairRow) == 24 && offsetof(IdPairRow, textId1) == 4 && offsetof(IdPairRow, value14) == 14 &&
              offsetof(IdPairRow, value22) == 22);
static_assert(sizeof(IdOnlyRow) == 16);
static_assert(sizeof(WideRangeRow) == 96 && offsetof(WideRangeRow, value12) == 12 &&
              offsetof(WideRangeRow, timing) == 20 && offsetof(WideRangeRow, pair2) == 28 &&
              offsetof(WideRangeRow, byte46) == 46 && offsetof(WideRangeRow, value54) == 54 &&
              offsetof(WideRangeRow, textId60) == 60 && offsetof(WideRangeRow, value70) == 70 &&
              offsetof(WideRangeRow, value78) == 78 && offsetof(WideRangeRow, points) == 80 &&
              offsetof(WideRangeRow, value88) == 88);
static_assert(sizeof(TimedEffectRow) == 80 && offsetof(TimedEffectRow, value15) == 42 &&
              offsetof(TimedEffectRow, nameTextId) == 44 && offsetof(TimedEffectRow, value22) == 62 &&
              offsetof(TimedEffectRow, points) == 64 && offsetof(TimedEffectRow, value24) == 72);
static_assert(sizeof(EffectTarget) == 12 && offsetof(EffectTarget, value8) == 8);
static_assert(sizeof(EffectTableRow) == 56 && offsetof(EffectTableRow, groupCount) == 24 &&
              offsetof(EffectTableRow, groups) == 32 && offsetof(EffectTableRow, targetCount) == 40 &&
              offsetof(EffectTableRow, targets) == 48);

// The rows in a table block, packed.
static_assert(TableLayoutIs<PackedThreeRow>(36, {{"quads", 10}}));
static_assert(TableRecordSize<QuadEntryRow>() == 19 && TableRecordSize<IdPairRow>() == 21 &&
              TableRecordSize<IdOnlyRow>() == 16 && TableRecordSize<EffectTarget>() == 7);
static_assert(sizeof(ModelTimingEntryRow) == 16 && offsetof(ModelTimingEntryRow, lengthMs) == 8 &&
              TableRecordSize<ModelTimingEntryRow>() == 15);
static_assert(TableLayoutIs<WideRangeRow>(272, {{"points", 70}}));

void ModelTimingRow::InitDefaults()
{
    Id = 0;
    timings = Dictionary<uint8_t, ModelTiming>::New();
    flags = Dictionary<uint8_t, ModelTimingFlags>::New();
}

namespace
{
constexpr int32_t kRangeUnset = 2147483647;

Ref<Array<TimedEffectPoint>> UnsetPoints()
{
    Ref<Array<TimedEffectPoint>> points = Array<TimedEffectPoint>::New(10);
    for (TimedEffectPoint& p : *points)
    {
        p = TimedEffectPoint{};
        p.pair.first = kRangeUnset;
        p.pair.second = kRangeUnset;
    }
    return points;
}
} // namespace

void WideRangeRow::InitDefaults()
{
    InitRecord(*this);
    points = UnsetPoints();
}

TimedEffectRow RangeRowFromWide(const WideRangeRow& wide)
{
    TimedEffectRow row{};
    row.id = wide.id;
    row.value2 = wide.value2;
    row.effectId = wide.effectId;
    row.value4 = wide.value6;
    row.value5 = wide.value7;
    row.value6 = wide.value8;
    row.value7 = wide.value12;
    row.value8 = wide.value16;
    row.timing = wide.timing;
    row.pair2 = wide.pair2;
    row.value11 = wide.value36;
    row.value12 = wide.value38;
    // The u16 at 46: its low byte, then its high byte.
    row.value13 = wide.byte46;
    row.value14 = wide.byte47;
    row.value15 = wide.value54;
    row.nameTextId = wide.textId60;
    row.value17 = wide.value64;
    row.value18 = wide.value68;
    row.value19 = wide.value70;
    row.value20 = wide.value72;
    row.value21 = wide.value76;
    row.value22 = wide.value78;
    row.points = Array<TimedEffectPoint>::New(10);
    if (wide.points.Get())
        for (int32_t i = 0; i < 10 && i < wide.points->GetLength(); ++i)
            row.points->Data()[i] = wide.points->Data()[i];
    row.value24 = wide.value88;
    return row;
}

Ref<Array<uint32_t>> IdPairRow::GetReferencedIds() const
{
    return ReferencedIds({static_cast<uint32_t>(textId1), static_cast<uint32_t>(textId2)}, false);
}

Ref<Array<uint32_t>> IdOnlyRow::GetReferencedIds() const { return ReferencedIds({textId}, false); }

Ref<Array<uint32_t>> EffectTableRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (groups.Get())
        for (const StoredEffectGroup& g : *groups)
            ids.push_back(static_cast<uint32_t>(static_cast<uint64_t>(g.Head0)));
    ids.push_back(static_cast<uint32_t>(head.textId1));
    ids.push_back(static_cast<uint32_t>(head.textId2));
    return ReferencedIds(ids, false);
}

GAME_DEFINE_RECORD(TextPair, "", "TextPair", GAME_TEXT_PAIR_FIELDS)
GAME_DEFINE_RECORD(ModelTimingEntryRow, "", "ModelTimingEntryRow", GAME_MODEL_TIMING_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(U16Quad, "", "U16Quad", GAME_U16_QUAD_FIELDS)
GAME_DEFINE_RECORD(PackedThreeRow, "", "PackedThreeRow", GAME_PACKED_THREE_ROW_FIELDS)
GAME_DEFINE_RECORD(QuadEntryRow, "", "QuadEntryRow", GAME_QUAD_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(IdPairRow, "", "IdPairRow", GAME_ID_PAIR_ROW_FIELDS)
GAME_DEFINE_RECORD(IdOnlyRow, "", "IdOnlyRow", GAME_ID_ONLY_ROW_FIELDS)
GAME_DEFINE_RECORD(WideRangeRow, "", "WideRangeRow", GAME_WIDE_RANGE_ROW_FIELDS)
GAME_DEFINE_RECORD(EffectTarget, "", "EffectTarget", GAME_EFFECT_TARGET_FIELDS)
GAME_DEFINE_RECORD(EffectTableRow, "", "EffectTableRow", GAME_EFFECT_TABLE_ROW_FIELDS)
} // namespace Game
