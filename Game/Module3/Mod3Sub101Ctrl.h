#pragma once
// A data set of module 3 fetched once: entries by tier and a flag word.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod3Sub101Ctrl final : public Singleton<Mod3Sub101Ctrl>
{
    ZORVO_CLASS(Mod3Sub101Ctrl, Singleton<Mod3Sub101Ctrl>)

    uint16_t flagWord = 0;

    // A count byte and that many {byte, u32}; then the queued callbacks run.
    void OnData(PacketBuffer& payload);
    // A u16 that becomes the flag word.
    void OnFlags(PacketBuffer& payload);
    // Flag 1-16 of the flag word (flag 10 permits market trading); false outside.
    bool TestFlag(int32_t flag) const { return flag >= 1 && flag <= 16 && (flagWord & (1u << (flag - 1))) != 0; }
};
} // namespace Game
