#include "Game/Records/ConfigRowsA.h"

#include <vector>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(IdListRow, "", "IdListRow", GAME_ID_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(HudTextRow, "", "HudTextRow", GAME_HUD_TEXT_ROW_FIELDS)
GAME_DEFINE_RECORD(JumpRow, "", "JumpRow", GAME_JUMP_ROW_FIELDS)
GAME_DEFINE_RECORD(SixValueRow, "", "SixValueRow", GAME_SIX_VALUE_ROW_FIELDS)
GAME_DEFINE_RECORD(ListEntry, "", "ListEntry", GAME_LIST_ENTRY_FIELDS)
GAME_DEFINE_RECORD(EntryListRow, "", "EntryListRow", GAME_ENTRY_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(BattleValueRow, "", "BattleValueRow", GAME_BATTLE_VALUE_ROW_FIELDS)
GAME_DEFINE_RECORD(TripleEntry, "", "TripleEntry", GAME_TRIPLE_ENTRY_FIELDS)
GAME_DEFINE_RECORD(TripleEntryRow, "", "TripleEntryRow", GAME_TRIPLE_ENTRY_ROW_FIELDS)
GAME_DEFINE_RECORD(PairEntry, "", "PairEntry", GAME_PAIR_ENTRY_FIELDS)
GAME_DEFINE_RECORD(PairListRow, "", "PairListRow", GAME_PAIR_LIST_ROW_FIELDS)
GAME_DEFINE_RECORD(ByteIntRow, "", "ByteIntRow", GAME_BYTE_INT_ROW_FIELDS)
GAME_DEFINE_RECORD(ShortByteRow, "", "ShortByteRow", GAME_SHORT_BYTE_ROW_FIELDS)
GAME_DEFINE_RECORD(SlotEntry, "", "SlotEntry", GAME_SLOT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SlotTableRow, "", "SlotTableRow", GAME_SLOT_TABLE_ROW_FIELDS)
GAME_DEFINE_RECORD(NamedValueRow, "", "NamedValueRow", GAME_NAMED_VALUE_ROW_FIELDS)
GAME_DEFINE_RECORD(HudValueRow, "", "HudValueRow", GAME_HUD_VALUE_ROW_FIELDS)

// File widths: fields back to back.
static_assert(ListEntry::PackedSize() == 7 && EntryListRow::PackedSize() == 21 + 10 * 7);
static_assert(SlotTableRow::PackedSize() == 2 + 12 * 5);
static_assert(JumpRow::PackedSize() == 41 && HudValueRow::PackedSize() == 65 && BattleValueRow::PackedSize() == 51);

void HudTextRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> HudTextRow::GetReferencedIds() const
{
    return ReferencedIds({TextId}, false);
}

void JumpRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> JumpRow::GetReferencedIds() const
{
    return ReferencedIds({TextId, TextId2, TextId3}, false);
}

void SixValueRow::Init()
{
    InitRecord(*this);
}

void EntryListRow::Init()
{
    InitRecord(*this);
}

Ref<Array<uint32_t>> EntryListRow::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (Entries)
        for (const ListEntry& e : *Entries)
            ids.push_back(e.TextId);
    return ReferencedIds(ids, false);
}

void BattleValueRow::Init()
{
    InitRecord(*this);
}

void ByteIntRow::Init()
{
    InitRecord(*this);
}

void ShortByteRow::Init()
{
    InitRecord(*this);
}

void PairEntry::Init()
{
    InitRecord(*this);
}

void SlotTableRow::Init()
{
    InitRecord(*this);
}

void NamedValueRow::Init()
{
    InitRecord(*this);
}

void HudValueRow::Init()
{
    InitRecord(*this);
    Mode = 1;
}

Ref<Array<uint32_t>> HudValueRow::GetReferencedIds() const
{
    return ReferencedIds({TextId1, TextId2, TextId3, TextId4, TextId5}, false);
}

} // namespace Game
