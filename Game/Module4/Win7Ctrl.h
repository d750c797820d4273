#pragma once
// The player's timed effects: 20 slots, each holding the effect's row and its expiry as the server
// sent them with (4,116). They feed window 7 (the active effects), window 115 and the main window's
// effect display; a change re-applies the player actor's movement speed; an expired effect asks the
// server for the list again; window 7's claim is (4,117).

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/Record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_WIN7_SLOT_FIELDS(F)                                                                 \
    F(ActorEffectRow, Row, Public)                                                               \
    F(double, Expiry, Public)
// One effect slot: the effect's row (id 0: empty) and its expiry as the server sent it (an OLE
// server date; below 0.0001 in magnitude: no expiry). Alias: TimedEffectSlot.
struct Win7Slot
{
    GAME_RECORD(Win7Slot, GAME_WIN7_SLOT_FIELDS)
    uint16_t GetId() const { return Row.id; }
    // The state bits that follow the id (bit 2, 1-based: claimable).
    uint16_t GetState() const { return static_cast<uint16_t>(Row.value2 & 0xFFFF); }
    // The effect's kind byte.
    uint8_t GetKind() const { return Row.slotValue; }
    double GetEndDate() const { return Expiry; }
    bool HasExpiry() const;
};
using TimedEffectSlot = Win7Slot;

class Win7Ctrl final : public Singleton<Win7Ctrl>
{
    ZORVO_CLASS(Win7Ctrl, Singleton<Win7Ctrl>)

public:
    static constexpr int32_t kSlotCount = 20;
    static constexpr int32_t kWindow = 7;

    // The main window's display and window 7's list; window 7 closes when no effect is left.
    // Alias: Refresh.
    void RefreshViews();
    void Refresh() { RefreshViews(); }
    void RebuildActiveList();
    // The player's actor recomputes its movement speed. Alias: RefreshMoveSpeed.
    static void RefreshPlayerSpeed();
    void RefreshMoveSpeed() { RefreshPlayerSpeed(); }
    // Every slot with an expiry: refreshes while it lies ahead, else (4,116). Alias: RecheckTimers.
    void CheckExpiry();
    void RecheckTimers() { CheckExpiry(); }
    bool HasEffectKind113() const;
    // (4,117) with the slot and the effect id. Alias: SendClaim.
    static void SendSlotAction(uint8_t slot, uint16_t effectId);
    static void SendClaim(uint8_t slot, uint16_t effectId) { SendSlotAction(slot, effectId); }
    void Reset();

    // The (4,116) reply's entry: the effect's row and expiry into the slot.
    void SetSlot(uint8_t slot, uint16_t effectId, double expiry);
    // The entry shown at an index of the active list (an empty slot when none).
    Win7Slot GetEntry(int32_t index) const;
    int32_t GetEntryCount() const { return static_cast<int32_t>(activeList.size()); }

    std::array<Win7Slot, kSlotCount> slots{};
    std::vector<Win7Slot> activeList;
    bool receivedFlag = false;
    // Set once the countdown of window 7 has asked for the list again; its next row fill clears it.
    bool ended = false;
    uint16_t lastClaimedId = 0;
};
} // namespace Game
