#pragma once
// Requests between players of module 4: another player's request shown as a three-button dialog,
// and the outcome of the player's own.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod4Sub141Ctrl final : public Singleton<Mod4Sub141Ctrl>
{
    ZORVO_CLASS(Mod4Sub141Ctrl, Singleton<Mod4Sub141Ctrl>)

    // Three u32, a name, a kind byte and the fields of the kind.
    void OnRequestFromPlayer(PacketBuffer& payload);
    // The result byte and its fields.
    void OnSub141(PacketBuffer& payload);
};
} // namespace Game
