#pragma once
// Configuration rows of the player state, the timed scene effects and small lists: each row with its
// fields in file order.

#include "Game/Records/ConfigRowsA.h"
#include "Game/Data/Rows/ItemRows.h"

namespace Game
{
// A kind with an amount (4 bytes in memory).
using CostEntry = AttrValue;

// A text with two 16-bit values, keyed by the text.
#define GAME_SHORT_ID_ROW_FIELDS(F)                                                              \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)
struct ShortIdRow
{
    GAME_RECORD(ShortIdRow, GAME_SHORT_ID_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Three cost entries of the player state.
#define GAME_SMALL_LIST_ROW_FIELDS(F)                                                            \
    F(uint16_t, Id, Public)                                                                      \
    F(System::Ref<System::Array<CostEntry>>, Costs, Public | FixedSize(3))
struct SmallListRow
{
    GAME_RECORD(SmallListRow, GAME_SMALL_LIST_ROW_FIELDS)
    void Init();
};

// A row with two texts.
#define GAME_WIDE_ID_ROW_FIELDS(F)                                                               \
    F(uint8_t, Id, Public)                                                                       \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint32_t, TextId1, Public)                                                                 \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint16_t, Value5, Public)                                                                  \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint8_t, Value7, Public)                                                                   \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value9, Public)                                                                  \
    F(uint32_t, Value10, Public)                                                                 \
    F(uint32_t, TextId2, Public)                                                                 \
    F(uint8_t, Value12, Public)                                                                  \
    F(uint32_t, Value13, Public)
struct WideIdRow
{
    GAME_RECORD(WideIdRow, GAME_WIDE_ID_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// The timing of a timed scene effect.
#define GAME_EFFECT_TIMING_ROW_FIELDS(F)                                                         \
    F(uint16_t, Id, Public)                                                                      \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint16_t, Value3, Public)
struct EffectTimingRow
{
    GAME_RECORD(EffectTimingRow, GAME_EFFECT_TIMING_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A row kept under a byte and a 16-bit key, with four references.
#define GAME_DOUBLE_LIST_ROW_FIELDS(F)                                                           \
    F(uint8_t, Id, Public)                                                                       \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Value3, Public)                                                                  \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint16_t, Value5, Public)                                                                  \
    F(uint8_t, Value6, Public)                                                                   \
    F(uint16_t, Value7, Public)                                                                  \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value9, Public)                                                                  \
    F(uint8_t, Value10, Public)                                                                  \
    F(System::Ref<System::Array<uint32_t>>, Refs, Public | FixedSize(4))                         \
    F(System::Ref<System::Array<uint8_t>>, Bytes, Public | FixedSize(2))                         \
    F(uint16_t, Value13, Public)                                                                 \
    F(uint8_t, Value14, Public)
struct DoubleListRow
{
    GAME_RECORD(DoubleListRow, GAME_DOUBLE_LIST_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

} // namespace Game
