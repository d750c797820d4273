#pragma once
// The player's timed effects shown in window 7 and by the main window's indicator: one slot per
// effect slot, holding the effect's row and its expiry.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/Record.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_WIN7_SLOT_FIELDS(F)                                                                 \
    F(ActorEffectRow, Row, Public)                                                               \
    F(double, Expiry, Public)
// One effect slot: the effect's row and its expiry as the server sent it.
struct Win7Slot
{
    GAME_RECORD(Win7Slot, GAME_WIN7_SLOT_FIELDS)
};

class Win7Ctrl final : public Singleton<Win7Ctrl>
{
    ZORVO_CLASS(Win7Ctrl, Singleton<Win7Ctrl>)

    static constexpr int32_t kSlotCount = 20;
    std::vector<Win7Slot> slots = std::vector<Win7Slot>(kSlotCount);
    bool receivedFlag = false;

    // The main window's indicator and window 7's list; window 7 closes when no effect is left.
    void Refresh();
    // Lets the player's scene actor recompute its movement speed.
    void RefreshMoveSpeed();
    // Checks the expiries again (on entering a scene).
    void RecheckTimers();
    // Copies of the non-empty slots, in slot order (kept up to date by RebuildActiveList).
    std::vector<Win7Slot> activeList;
    void RebuildActiveList();
};
} // namespace Game
