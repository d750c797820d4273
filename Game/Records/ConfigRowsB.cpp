#include "Game/Records/ConfigRowsB.h"

#include <vector>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(QuadPairRow, "", "QuadPairRow", GAME_QUAD_PAIR_ROW_FIELDS)
GAME_DEFINE_RECORD(ThreeListRow, "", "ThreeListRow", GAME_THREE_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(TextIdEntry, "", "TextIdEntry", GAME_TEXT_ID_ENTRY_FIELDS)
GAME_DEFINE_RECORD(TextIdListRow, "", "TextIdListRow", GAME_TEXT_ID_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(MaskPair, "", "MaskPair", GAME_MASK_PAIR_FIELDS)
GAME_DEFINE_RECORD(MaskQuad, "", "MaskQuad", GAME_MASK_QUAD_FIELDS)
GAME_DEFINE_RECORD(ByteMaskRow, "", "ByteMaskRow", GAME_BYTE_MASK_ROW_FIELDS)
GAME_DEFINE_RECORD(FiveIdRow, "", "FiveIdRow", GAME_FIVE_ID_ROW_FIELDS)
GAME_DEFINE_RECORD(BytePairListRow, "", "BytePairListRow", GAME_BYTE_PAIR_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(QuadByteListRow, "", "QuadByteListRow", GAME_QUAD_BYTE_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(DualIntRow, "", "DualIntRow", GAME_DUAL_INT_ROW_FIELDS)

static_assert(ThreeListRow::PackedSize() == 11 + 4 + 40 + 1 && TextIdListRow::PackedSize() == 2 + 31 * 12);
static_assert(ByteMaskRow::PackedSize() == 3 + 2 * 4 + 1 + 3 + 4 * 4 && DualIntRow::PackedSize() == 3 + 8 + 16);

void QuadPairRow::Init()
{
    InitRecord(*this);
}

void ThreeListRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> ThreeListRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (Refs)
        ids.assign(Refs->begin(), Refs->end());
    return ReferencedIds(ids, true);
}

void TextIdEntry::Init()
{
    InitRecord(*this);
}

void TextIdListRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> TextIdListRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (Entries)
        for (const auto& e : *Entries)
            ids.push_back(e.TextId);
    return ReferencedIds(ids, true);
}

Ref<Array<uint32_t>> FiveIdRow::GetReferencedIds() const
{
    return ReferencedIds({TextId1, TextId2, TextId3}, false);
}

Ref<Array<uint32_t>> QuadByteListRow::GetReferencedIds() const
{
    return ReferencedIds({static_cast<uint32_t>(TextId)}, false);
}

void DualIntRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> DualIntRow::GetReferencedIds() const
{
    return ReferencedIds({TextId1, TextId2}, false);
}

} // namespace Game
