#pragma once
// A result feature of module 3 (window 59) and the player's 50-byte daily record; it reads the
// replies (3,60), (3,61) and (3,62) itself.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod3Sub60Ctrl final : public Singleton<Mod3Sub60Ctrl>
{
    ZORVO_CLASS(Mod3Sub60Ctrl, Singleton<Mod3Sub60Ctrl>)

    // The result byte: 1 refreshes window 59 and the scene units of kind 18; 2-5 show messages.
    void OnResult(PacketBuffer& payload);
    // The first 50 payload bytes become the player's daily record (missing bytes as zeros).
    void OnDailyRecord(PacketBuffer& payload);
    // A 1-based position byte and a value byte: byte position - 1 of the daily record (0: nothing).
    void OnDailyByte(PacketBuffer& payload);
    // The feature's state cleared when the map changes.
    void ClearState();
};
} // namespace Game
