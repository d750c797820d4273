#include "Game/Records/BattleActionRecords.h"

#include "Platform/Managed/Exception.h"

#include <cstddef>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(BattleAction, "", "BattleAction", GAME_BATTLE_ACTION_FIELDS)
GAME_DEFINE_RECORD(BattleActionTableRow, "", "BattleActionTableRow", GAME_BATTLE_ACTION_TABLE_ROW_FIELDS)
GAME_DEFINE_RECORD(BattleActionList, "", "BattleActionList", GAME_BATTLE_ACTION_LIST_FIELDS)

static_assert(offsetof(BattleAction, Sub) == 2 && offsetof(BattleAction, Value1) == 4 &&
              offsetof(BattleAction, Value7) == 28 && offsetof(BattleAction, Byte1) == 32 &&
              offsetof(BattleAction, Byte5) == 36 && offsetof(BattleAction, Params) == 40 && sizeof(BattleAction) == 48);
// Packed: the fourteen numbers back to back (37 bytes), then the ten parameters.
static_assert(BattleAction::PackedSize() == 37 + 40);
static_assert(BattleActionTableRow::PackedSize() == 8 + 30 * 77);

void BattleAction::InitDefaults()
{
    InitRecord(*this);
}

void BattleAction::CopyFrom(const BattleAction& other)
{
    if (!other.Params)
        ThrowNullReferenceException();
    if (other.Params->GetLength() < kParamCount)
        ThrowIndexOutOfRangeException();
    Ref<Array<int32_t>> params = Array<int32_t>::New(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        (*params)[i] = (*other.Params)[i];
    *this = other;
    Params = params;
}

BattleActionTableRow BattleActionTableRow::FromList(const BattleActionList& list)
{
    BattleActionTableRow row{};
    row.Id = list.Id;
    row.Group = list.Group;
    row.Count = list.Actions ? list.Actions->GetLength() : 0;
    row.Actions = Array<BattleAction>::New(kActionCount);
    for (int32_t i = 0; i < kActionCount; ++i)
    {
        if (i < row.Count)
            (*row.Actions)[i].CopyFrom((*list.Actions)[i]);
        else
            (*row.Actions)[i].InitDefaults();
    }
    return row;
}

BattleActionList BattleActionList::FromRow(const BattleActionTableRow& row)
{
    BattleActionList list{};
    list.Id = row.Id;
    list.Group = row.Group;
    const int32_t count = row.Count > 0 ? row.Count : 0;
    const int32_t stored = row.Actions ? row.Actions->GetLength() : 0;
    if (count > stored)
        ThrowArgumentException("The stored count exceeds the stored entries.", "Count");
    list.Actions = Array<BattleAction>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*list.Actions)[i].CopyFrom((*row.Actions)[i]);
    return list;
}

BattleActionList BattleActionList::FromEditors(uint16_t id, uint16_t group,
                                               const std::vector<const BattleAction*>& editors)
{
    BattleActionList list{};
    list.Id = id;
    list.Group = group;
    list.Actions = Array<BattleAction>::New(static_cast<int32_t>(editors.size()));
    for (size_t i = 0; i < editors.size(); ++i)
    {
        if (!editors[i])
            ThrowNullReferenceException();
        (*list.Actions)[static_cast<int32_t>(i)].CopyFrom(*editors[i]);
    }
    return list;
}
} // namespace Game
