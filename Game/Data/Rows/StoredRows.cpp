#include "Game/Data/Rows/StoredRows.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Exception.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(EffectSequenceRow, "", "EffectSequenceRow", GAME_EFFECT_SEQUENCE_ROW_FIELDS)
GAME_DEFINE_RECORD(DestinationRow, "", "DestinationRow", GAME_DESTINATION_ROW_FIELDS)
GAME_DEFINE_RECORD(MapBattleEffectRow, "", "MapBattleEffectRow", GAME_MAP_BATTLE_EFFECT_ROW_FIELDS)

GAME_DEFINE_VALUE_TYPE(MemberGroupRow)
{
    ZORVO_FIELDS(GAME_MEMBER_GROUP_ROW_FIELDS)
}

GAME_DEFINE_CLASS(UnitEntry)
{
}

namespace
{
template<class E>
Ref<Array<E>> StoredRowsCopyHead(const Ref<Array<E>>& from, int32_t count, const char* field)
{
    const int32_t have = from.Get() ? from->GetLength() : 0;
    if (count > have)
        ThrowArgumentException("The stored count exceeds the stored entries.", field);
    Ref<Array<E>> to = Array<E>::New(count);
    std::copy(from->Data(), from->Data() + count, to->Data());
    return to;
}
} // namespace

EffectSequenceRow EffectSequenceRow::Create(int32_t steps, int32_t listA, int32_t listB)
{
    EffectSequenceRow r{};
    r.Steps = Array<EffectSequenceStep>::New(steps);
    r.ListA = Array<EffectParamList>::New(listA);
    r.ListB = Array<EffectParamList>::New(listB);
    return r;
}

EffectSequenceRow EffectSequenceRow::FromTableRow(const EffectSequenceTableRow& row)
{
    EffectSequenceRow r{};
    r.Id = row.id;
    r.Value = row.kind;
    r.Steps = StoredRowsCopyHead(row.steps, row.stepCount, "stepCount");
    r.ListA = StoredRowsCopyHead(row.listA, row.listACount, "listACount");
    r.ListB = StoredRowsCopyHead(row.listB, row.listBCount, "listBCount");
    return r;
}

Ref<Array<uint32_t>> EffectSequenceRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (ListB.Get())
        for (const EffectParamList& list : *ListB)
            if (list.values.Get())
                for (int32_t v : *list.values)
                    ids.push_back(static_cast<uint32_t>(v));
    return ReferencedIds(ids, true);
}

DestinationRow DestinationRow::FromTableRow(const DestinationTableRow& row)
{
    DestinationRow r{};
    r.Kind = row.kind;
    r.Scene1 = row.sceneId;
    r.X1 = static_cast<float>(row.x) / 1000.0f;
    r.Z1 = static_cast<float>(row.z) / 1000.0f;
    r.Scene2 = row.sceneId2;
    r.X2 = static_cast<float>(row.x2) / 1000.0f;
    r.Z2 = static_cast<float>(row.z2) / 1000.0f;
    r.Angle = static_cast<uint16_t>(std::clamp(row.angle / 1000, 0, 360));
    r.TargetType = row.targetType;
    r.TargetId = row.targetId;
    return r;
}

MemberGroupRow MemberGroupRow::Create()
{
    MemberGroupRow r;
    r.KindOne = List<uint16_t>::New();
    r.KindTwo = List<uint16_t>::New();
    return r;
}

uint16_t MemberGroupRow::FirstId(int32_t kind) const
{
    const Ref<List<uint16_t>>& list = kind == 1 ? KindOne : kind == 2 ? KindTwo : Ref<List<uint16_t>>();
    return list.Get() && list->Count() > 0 ? (*list)[0] : 0;
}

MapBattleEffectRow MapBattleEffectRow::FromTableRow(const ValueBlockRow& row)
{
    const int32_t have = row.blocks.Get() ? row.blocks->GetLength() : 0;
    if (row.value3 < 0 || row.value3 > have)
        ThrowArgumentException("The stored count exceeds the stored entries.", "value3");
    MapBattleEffectRow r{};
    r.Id = row.id;
    r.Key = row.value2;
    r.Entries = Array<ValueBlock>::New(row.value3);
    for (int32_t k = 0; k < row.value3; ++k)
    {
        ValueBlock entry = row.blocks->Data()[k];
        Ref<Array<int32_t>> values = Array<int32_t>::New(10);
        if (entry.values.Get())
            std::copy(entry.values->Data(), entry.values->Data() + std::min(10, entry.values->GetLength()), values->Data());
        entry.values = values;
        r.Entries->Data()[k] = entry;
    }
    return r;
}

Ref<UnitEntry> UnitEntry::FromRow(const ListEntryRow& row)
{
    const int32_t groups = row.groups.Get() ? row.groups->GetLength() : 0;
    const int32_t links = row.links.Get() ? row.links->GetLength() : 0;
    if (row.groupCount < 0 || row.groupCount > groups)
        ThrowArgumentException("The stored count exceeds the stored entries.", "groupCount");
    if (row.linkCount < 0 || row.linkCount > links)
        ThrowArgumentException("The stored count exceeds the stored entries.", "linkCount");
    for (int32_t k = 0; k < row.groupCount; ++k)
    {
        const ListEntryGroup& g = row.groups->Data()[k];
        if (g.actionCount < 0 || g.actionCount > (g.actions.Get() ? g.actions->GetLength() : 0))
            ThrowArgumentException("The stored count exceeds the stored entries.", "actionCount");
    }
    Ref<UnitEntry> e = New<UnitEntry>();
    e->Row = row;
    e->Id = row.header.id;
    e->NameTextId = row.header.value2;
    e->Value3 = row.header.value3;
    e->Kind = row.header.kind;
    return e;
}

Ref<Array<uint32_t>> UnitEntry::GetReferencedIds() const
{
    std::vector<uint32_t> ids = {static_cast<uint32_t>(NameTextId), static_cast<uint32_t>(Value3)};
    for (int32_t k = 0; k < Row.groupCount; ++k)
    {
        const ListEntryGroup& g = Row.groups->Data()[k];
        ids.push_back(g.head.value1);
        for (int32_t j = 0; j < g.actionCount; ++j)
            if (IsTextId(g.actions->Data()[j].value1))
                ids.push_back(g.actions->Data()[j].value1);
    }
    return ReferencedIds(ids, false);
}
} // namespace Game
