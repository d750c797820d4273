#pragma once
// Configuration rows of the module-3, module-4 and module-15 windows, the three-list window and the
// role windows: each row with its fields in file order.

#include "Game/Records/ConfigRowsA.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"

namespace Game
{
// Two bytes of a byte-pair list.
using BytePairEntry = BytePair;

// A row of the module-3 controllers with four pairs.
#define GAME_QUAD_PAIR_ROW_FIELDS(F)                                                             \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint16_t, Value5, Public)                                                                  \
    F(uint16_t, Value6, Public)                                                                  \
    F(System::Ref<System::Array<PairEntry>>, Pairs, Public | FixedSize(4))                       \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint32_t, Value9, Public)                                                                  \
    F(uint8_t, Value10, Public)                                                                  \
    F(uint32_t, Value11, Public)                                                                 \
    F(uint8_t, Value12, Public)                                                                  \
    F(uint16_t, Value13, Public)                                                                 \
    F(uint16_t, Value14, Public)                                                                 \
    F(uint8_t, Value15, Public)                                                                  \
    F(uint16_t, Value16, Public)
struct QuadPairRow
{
    GAME_RECORD(QuadPairRow, GAME_QUAD_PAIR_ROW_FIELDS)
    void Init();
};

// A row of the three-list window; entry 9 of Refs is its jump.
#define GAME_THREE_LIST_ROW_FIELDS(F)                                                            \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint8_t, Value5, Public)                                                                   \
    F(System::Ref<System::Array<uint16_t>>, Values, Public | FixedSize(2))                       \
    F(uint8_t, Value7, Public)                                                                   \
    F(uint8_t, Value8, Public)                                                                   \
    F(uint16_t, Value9, Public)                                                                  \
    F(System::Ref<System::Array<uint32_t>>, Refs, Public | FixedSize(10))                        \
    F(uint8_t, Value11, Public)
struct ThreeListRow
{
    GAME_RECORD(ThreeListRow, GAME_THREE_LIST_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// One entry of a text-id list.
#define GAME_TEXT_ID_ENTRY_FIELDS(F)                                                             \
    F(uint32_t, Value1, Public)                                                                  \
    F(uint32_t, TextId, Public)                                                                  \
    F(uint16_t, Value3, Public)                                                                  \
    F(uint16_t, Value4, Public)
struct TextIdEntry
{
    GAME_RECORD(TextIdEntry, GAME_TEXT_ID_ENTRY_FIELDS)
    void Init();
};

// Thirty-one text-id entries.
#define GAME_TEXT_ID_LIST_ROW_FIELDS(F)                                                          \
    F(uint16_t, Id, Public)                                                                      \
    F(System::Ref<System::Array<TextIdEntry>>, Entries, Public | FixedSize(31))
struct TextIdListRow
{
    GAME_RECORD(TextIdListRow, GAME_TEXT_ID_LIST_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A 16-bit value with two bytes.
#define GAME_MASK_PAIR_FIELDS(F)                                                                 \
    F(uint16_t, Value1, Public)                                                                  \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)
struct MaskPair
{
    GAME_RECORD(MaskPair, GAME_MASK_PAIR_FIELDS)
};

// Four bytes.
#define GAME_MASK_QUAD_FIELDS(F)                                                                 \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(uint8_t, Value4, Public)
struct MaskQuad
{
    GAME_RECORD(MaskQuad, GAME_MASK_QUAD_FIELDS)
};

// A row of the module-4 and module-15 features.
#define GAME_BYTE_MASK_ROW_FIELDS(F)                                                             \
    F(uint8_t, Id, Public)                                                                       \
    F(uint16_t, Value2, Public)                                                                  \
    F(MaskPair, Pair1, Public)                                                                   \
    F(MaskPair, Pair2, Public)                                                                   \
    F(uint8_t, Value5, Public)                                                                   \
    F(System::Ref<System::Array<uint8_t>>, Bytes, Public | FixedSize(3))                         \
    F(System::Ref<System::Array<MaskQuad>>, Quads, Public | FixedSize(4))
struct ByteMaskRow
{
    GAME_RECORD(ByteMaskRow, GAME_BYTE_MASK_ROW_FIELDS)
};

// A row with five reference values and three texts.
#define GAME_FIVE_ID_ROW_FIELDS(F)                                                               \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint16_t, Value3, Public)                                                                  \
    F(uint16_t, Value4, Public)                                                                  \
    F(uint8_t, Value5, Public)                                                                   \
    F(uint8_t, Value6, Public)                                                                   \
    F(uint8_t, Value7, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, Values, Public | FixedSize(5))                       \
    F(uint16_t, Value9, Public)                                                                  \
    F(uint8_t, Value10, Public)                                                                  \
    F(uint16_t, Value11, Public)                                                                 \
    F(uint8_t, Value12, Public)                                                                  \
    F(uint32_t, TextId1, Public)                                                                 \
    F(uint32_t, TextId2, Public)                                                                 \
    F(uint32_t, TextId3, Public)                                                                 \
    F(uint32_t, Value16, Public)
struct FiveIdRow
{
    GAME_RECORD(FiveIdRow, GAME_FIVE_ID_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Three byte pairs of the role windows.
#define GAME_BYTE_PAIR_LIST_ROW_FIELDS(F)                                                        \
    F(uint8_t, Id, Public)                                                                       \
    F(uint16_t, Value2, Public)                                                                  \
    F(System::Ref<System::Array<BytePairEntry>>, Pairs, Public | FixedSize(3))                   \
    F(uint16_t, Value4, Public)
struct BytePairListRow
{
    GAME_RECORD(BytePairListRow, GAME_BYTE_PAIR_LIST_ROW_FIELDS)
};

// Four byte pairs of the role windows.
#define GAME_QUAD_BYTE_LIST_ROW_FIELDS(F)                                                        \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(int32_t, TextId, Public)                                                                   \
    F(uint8_t, Value5, Public)                                                                   \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint8_t, Value7, Public)                                                                   \
    F(System::Ref<System::Array<BytePairEntry>>, Pairs, Public | FixedSize(4))
struct QuadByteListRow
{
    GAME_RECORD(QuadByteListRow, GAME_QUAD_BYTE_LIST_ROW_FIELDS)
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A row with a pair of signed values and two texts.
#define GAME_DUAL_INT_ROW_FIELDS(F)                                                              \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(IntPair, Range, Public)                                                                    \
    F(uint16_t, Value4, Public)                                                                  \
    F(uint16_t, Value5, Public)                                                                  \
    F(uint8_t, Value6, Public)                                                                   \
    F(uint16_t, Value7, Public)                                                                  \
    F(uint8_t, Value8, Public)                                                                   \
    F(uint32_t, TextId1, Public)                                                                 \
    F(uint32_t, TextId2, Public)
struct DualIntRow
{
    GAME_RECORD(DualIntRow, GAME_DUAL_INT_ROW_FIELDS)
    void Init();
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

} // namespace Game
