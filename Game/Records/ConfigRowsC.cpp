#include "Game/Records/ConfigRowsC.h"

#include <vector>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(ShortIdRow, "", "ShortIdRow", GAME_SHORT_ID_ROW_FIELDS)
GAME_DEFINE_RECORD(SmallListRow, "", "SmallListRow", GAME_SMALL_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(WideIdRow, "", "WideIdRow", GAME_WIDE_ID_ROW_FIELDS)
GAME_DEFINE_RECORD(EffectTimingRow, "", "EffectTimingRow", GAME_EFFECT_TIMING_ROW_FIELDS)
GAME_DEFINE_RECORD(DoubleListRow, "", "DoubleListRow", GAME_DOUBLE_LIST_ROW_FIELDS)

static_assert(sizeof(CostEntry) == 4 && SmallListRow::PackedSize() == 2 + 3 * 3);
static_assert(DoubleListRow::PackedSize() == 19 + 16 + 2 + 3 && WideIdRow::PackedSize() == 29);

Ref<Array<uint32_t>> ShortIdRow::GetReferencedIds() const
{
    return ReferencedIds({TextId}, false);
}

void SmallListRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> WideIdRow::GetReferencedIds() const
{
    return ReferencedIds({TextId1, TextId2}, false);
}

void EffectTimingRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> EffectTimingRow::GetReferencedIds() const
{
    return ReferencedIds({TextId}, false);
}

void DoubleListRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> DoubleListRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids{TextId};
    if (Refs)
        ids.insert(ids.end(), Refs->begin(), Refs->end());
    return ReferencedIds(ids, false);
}

} // namespace Game
