#pragma once
// Configuration rows of the main screen, jumps, battle values, entry and pair lists, slot tables,
// window 80 and named values: each row with its fields in file order.

#include "Game/Records/Record.h"

namespace Game
{
// An id with a hundred 16-bit values (kept only as an array).
#define GAME_ID_LIST_ROW_FIELDS(F)                                                               \
    F(uint16_t, Id, Public)                                                                      \
    F(System::Ref<System::Array<uint16_t>>, Values, Public | FixedSize(100))
GAME_DECLARE_RECORD(IdListRow, GAME_ID_LIST_ROW_FIELDS);

// A text of the main screen.
#define GAME_HUD_TEXT_ROW_FIELDS(F)                                                              \
    F(uint32_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint8_t, Value6, Public)
struct HudTextRow
{
    GAME_RECORD(HudTextRow, GAME_HUD_TEXT_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A jump target of the main screen.
#define GAME_JUMP_ROW_FIELDS(F)                                                                  \
    F(uint32_t, Id, Public)                                                                      \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint8_t, Value5, Public)                                                                   \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint16_t, Value7, Public)                                                                  \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value9, Public)                                                                  \
    F(uint16_t, Value10, Public)                                                                 \
    F(uint8_t, Value11, Public)                                                                  \
    F(uint8_t, Value12, Public)                                                                  \
    F(uint8_t, Value13, Public)                                                                  \
    F(uint16_t, Value14, Public)                                                                 \
    F(uint16_t, Value15, Public)                                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint32_t, TextId2, Public)                                                                 \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint32_t, TextId3, Public)                                                                 \
    F(uint8_t, Value20, Public)
struct JumpRow
{
    GAME_RECORD(JumpRow, GAME_JUMP_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// An id with six 16-bit values.
#define GAME_SIX_VALUE_ROW_FIELDS(F)                                                             \
    F(uint32_t, Id, Public)                                                                      \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)                                                                  \
    F(uint16_t, Value4, Public)                                                                  \
    F(uint16_t, Value5, Public)                                                                  \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint16_t, Value7, Public)
struct SixValueRow
{
    GAME_RECORD(SixValueRow, GAME_SIX_VALUE_ROW_FIELDS)
    void Init();
};

// One entry of an entry list.
#define GAME_LIST_ENTRY_FIELDS(F)                                                                \
    F(uint16_t, Value1, Public)                                                                  \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint32_t, TextId, Public)
GAME_DECLARE_RECORD(ListEntry, GAME_LIST_ENTRY_FIELDS);

// A row with ten list entries.
#define GAME_ENTRY_LIST_ROW_FIELDS(F)                                                            \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint8_t, Value5, Public)                                                                   \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint16_t, Value7, Public)                                                                  \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint8_t, Value9, Public)                                                                   \
    F(uint16_t, Value10, Public)                                                                 \
    F(uint8_t, Value11, Public)                                                                  \
    F(uint16_t, Value12, Public)                                                                 \
    F(uint16_t, Value13, Public)                                                                 \
    F(System::Ref<System::Array<ListEntry>>, Entries, Public | FixedSize(10))
struct EntryListRow
{
    GAME_RECORD(EntryListRow, GAME_ENTRY_LIST_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Values of the battle target selection.
#define GAME_BATTLE_VALUE_ROW_FIELDS(F)                                                          \
    F(uint16_t, Id, Public)                                                                      \
    F(uint32_t, Value2, Public)                                                                  \
    F(uint32_t, Value3, Public)                                                                  \
    F(uint16_t, Value4, Public)                                                                  \
    F(uint32_t, Value5, Public)                                                                  \
    F(uint32_t, Value6, Public)                                                                  \
    F(uint16_t, Value7, Public)                                                                  \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value9, Public)                                                                  \
    F(uint8_t, Value10, Public)                                                                  \
    F(uint8_t, Value11, Public)                                                                  \
    F(uint16_t, Value12, Public)                                                                 \
    F(uint16_t, Value13, Public)                                                                 \
    F(uint16_t, Value14, Public)                                                                 \
    F(uint16_t, Value15, Public)                                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint16_t, Value17, Public)                                                                 \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint16_t, Value19, Public)                                                                 \
    F(uint16_t, Value20, Public)                                                                 \
    F(uint16_t, Value21, Public)                                                                 \
    F(uint16_t, Value22, Public)                                                                 \
    F(uint8_t, Value23, Public)
struct BattleValueRow
{
    GAME_RECORD(BattleValueRow, GAME_BATTLE_VALUE_ROW_FIELDS)
    void Init();
};

// A byte with two 16-bit values.
#define GAME_TRIPLE_ENTRY_FIELDS(F)                                                              \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)
GAME_DECLARE_RECORD(TripleEntry, GAME_TRIPLE_ENTRY_FIELDS);

// Three entries of the character-model code.
#define GAME_TRIPLE_ENTRY_ROW_FIELDS(F)                                                          \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)                                                                  \
    F(uint8_t, Value4, Public)                                                                   \
    F(System::Ref<System::Array<TripleEntry>>, Entries, Public | FixedSize(3))
GAME_DECLARE_RECORD(TripleEntryRow, GAME_TRIPLE_ENTRY_ROW_FIELDS);

// Two 16-bit values.
#define GAME_PAIR_ENTRY_FIELDS(F)                                                                \
    F(uint16_t, Value1, Public)                                                                  \
    F(uint16_t, Value2, Public)
struct PairEntry
{
    GAME_RECORD(PairEntry, GAME_PAIR_ENTRY_FIELDS)
    void Init();
};

// Four pairs.
#define GAME_PAIR_LIST_ROW_FIELDS(F)                                                             \
    F(uint16_t, Id, Public)                                                                      \
    F(uint32_t, Value2, Public)                                                                  \
    F(System::Ref<System::Array<PairEntry>>, Pairs, Public | FixedSize(4))
GAME_DECLARE_RECORD(PairListRow, GAME_PAIR_LIST_ROW_FIELDS);

// A byte id with a value (kept only as an array).
#define GAME_BYTE_INT_ROW_FIELDS(F)                                                              \
    F(uint8_t, Id, Public)                                                                       \
    F(uint32_t, Value2, Public)
struct ByteIntRow
{
    GAME_RECORD(ByteIntRow, GAME_BYTE_INT_ROW_FIELDS)
    void Init();
};

// An id, a byte and a 16-bit value (kept only as an array).
#define GAME_SHORT_BYTE_ROW_FIELDS(F)                                                            \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint16_t, Value3, Public)
struct ShortByteRow
{
    GAME_RECORD(ShortByteRow, GAME_SHORT_BYTE_ROW_FIELDS)
    void Init();
};

// One slot of a slot table.
#define GAME_SLOT_ENTRY_FIELDS(F)                                                                \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)
GAME_DECLARE_RECORD(SlotEntry, GAME_SLOT_ENTRY_FIELDS);

// The slots of the item registry.
#define GAME_SLOT_TABLE_ROW_FIELDS(F)                                                            \
    F(uint16_t, Id, Public)                                                                      \
    F(System::Ref<System::Array<SlotEntry>>, Slots, Public | FixedSize(12))
struct SlotTableRow
{
    GAME_RECORD(SlotTableRow, GAME_SLOT_TABLE_ROW_FIELDS)
    void Init();
};

// A named value of the text helpers and the chat.
#define GAME_NAMED_VALUE_ROW_FIELDS(F)                                                           \
    F(uint16_t, Id, Public)                                                                      \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint8_t, Value3, Public)
struct NamedValueRow
{
    GAME_RECORD(NamedValueRow, GAME_NAMED_VALUE_ROW_FIELDS)
    void Init();
};

// A value of the main screen; Mode starts at 1.
#define GAME_HUD_VALUE_ROW_FIELDS(F)                                                             \
    F(uint32_t, Id, Public)                                                                      \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint8_t, Mode, Public)                                                                     \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint32_t, TextId1, Public)                                                                 \
    F(uint32_t, TextId2, Public)                                                                 \
    F(uint32_t, TextId3, Public)                                                                 \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value9, Public)                                                                  \
    F(int32_t, Value10, Public)                                                                  \
    F(int32_t, Value11, Public)                                                                  \
    F(uint16_t, Value12, Public)                                                                 \
    F(uint16_t, Value13, Public)                                                                 \
    F(uint16_t, Value14, Public)                                                                 \
    F(uint16_t, Value15, Public)                                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint8_t, Value17, Public)                                                                  \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint8_t, Value19, Public)                                                                  \
    F(uint8_t, Value20, Public)                                                                  \
    F(uint8_t, Value21, Public)                                                                  \
    F(uint16_t, Value22, Public)                                                                 \
    F(uint16_t, Value23, Public)                                                                 \
    F(uint16_t, Value24, Public)                                                                 \
    F(uint32_t, TextId4, Public)                                                                 \
    F(uint16_t, Value26, Public)                                                                 \
    F(uint32_t, TextId5, Public)                                                                 \
    F(uint8_t, Value28, Public)
struct HudValueRow
{
    GAME_RECORD(HudValueRow, GAME_HUD_VALUE_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

} // namespace Game
