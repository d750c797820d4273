#pragma once
// The three-slot board of window 125: three entries and a derived number per slot.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
struct TripleSlotEntry;

class Win125Ctrl final : public Singleton<Win125Ctrl>
{
    ZORVO_CLASS(Win125Ctrl, Singleton<Win125Ctrl>)

    // Slots above 2 are ignored; an empty entry is filled from the player.
    void SetSlotEntry(const TripleSlotEntry& entry);
    void UpdateSlotStanding(uint8_t slot, uint16_t level, uint32_t power);
    // A routine that redraws the window from the board.
    System::Ref<System::IEnumerator> RefreshRoutine();
};
} // namespace Game
