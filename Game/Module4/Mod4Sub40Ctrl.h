#pragma once
// The collecting feature of window 19: its totals by kind and the collecting state; it reads reply
// (4,40) itself.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/DateTime.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod4Sub40Ctrl final : public Singleton<Mod4Sub40Ctrl>
{
    ZORVO_CLASS(Mod4Sub40Ctrl, Singleton<Mod4Sub40Ctrl>)

    // r = 2: a u16 count and that many {u16 kind, u32 amount, u16 value}; r = 1: one byte.
    void OnSub40(PacketBuffer& payload);
    // Refreshes window 19.
    void Refresh();
    // The per-frame countdown against the server time; until the feature is built it keeps the
    // time it was last given and counts the ticks.
    void TickTimer(const System::DateTime& serverTime)
    {
        lastTick = serverTime;
        ++ticks;
    }
    // Whether the collecting runs (the main window's status line).
    bool active = false;
    bool IsActive() const { return active; }
    System::DateTime lastTick;
    int64_t ticks = 0;
};
} // namespace Game
