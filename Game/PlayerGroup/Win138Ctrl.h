#pragma once
// The 30 entries of window 138.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/Record.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_SHORT_BYTE_INT_FIELDS(F)                                                            \
    F(uint16_t, A, Public)                                                                       \
    F(uint8_t, B, Public)                                                                        \
    F(uint32_t, C, Public)
// An entry of (10,30): u16, byte, u32.
struct ShortByteInt
{
    GAME_RECORD(ShortByteInt, GAME_SHORT_BYTE_INT_FIELDS)
};

class Win138Ctrl final : public Singleton<Win138Ctrl>
{
    ZORVO_CLASS(Win138Ctrl, Singleton<Win138Ctrl>)

    // Stores the list, notes whether it is empty, refreshes window 138 when shown.
    void SetEntries(const std::vector<ShortByteInt>& entries);
};
} // namespace Game
