#pragma once
// A data set of module 3 fetched once: entries by tier and a flag word.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct PacketBuffer;

class Mod3Sub101Ctrl final : public Singleton<Mod3Sub101Ctrl>
{
    ZORVO_CLASS(Mod3Sub101Ctrl, Singleton<Mod3Sub101Ctrl>)

    // (tier, points, the points of the next tier, the points of the last step).
    using Callback = std::function<void(uint8_t tier, uint32_t points, uint32_t nextNeed, uint32_t topNeed)>;
    uint16_t flagWord = 0;
    // At once with the data, else queued and (3,101) sent once (recorded until the feature is built).
    void RequestData(Callback callback);

    // A count byte and that many {byte, u32}; then the queued callbacks run.
    void OnData(PacketBuffer& payload);
    // A u16 that becomes the flag word.
    void OnFlags(PacketBuffer& payload);
};
} // namespace Game
