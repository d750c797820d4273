#pragma once
// The option controller of window 131 (Mod4Sub23View): its byte array, two state bytes and the
// selected role; it reads the replies (4,23), (4,24) and (4,25) itself.
// Declared for its callers; until it is built its operations read their payloads and record what
// they read (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod4Sub23Ctrl final : public Singleton<Mod4Sub23Ctrl>
{
    ZORVO_CLASS(Mod4Sub23Ctrl, Singleton<Mod4Sub23Ctrl>)

    // Result byte of (4,23): 1 refreshes window 131 while it is active, others show their message.
    void OnSub23(PacketBuffer& payload);
    // Result byte of (4,24): 1 reselects the role and rebuilds its options while window 131 is active.
    void OnSub24(PacketBuffer& payload);
    // Count byte and that many {index byte, value byte} into the byte array.
    void OnSub25(PacketBuffer& payload);
};
} // namespace Game
