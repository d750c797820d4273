#pragma once
// The three-slot board of window 130: three entries and a derived number per slot.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
struct TripleSlotEntry;

class Win130Ctrl final : public Singleton<Win130Ctrl>
{
    ZORVO_CLASS(Win130Ctrl, Singleton<Win130Ctrl>)

    // Slots above 2 are ignored; an empty entry is filled from the player.
    void SetSlotEntry(const TripleSlotEntry& entry);
    void UpdateSlotStanding(uint8_t slot, uint16_t level, uint32_t power, uint32_t experience);
    // A routine that redraws the window from the board.
    System::Ref<System::IEnumerator> RefreshRoutine();
};
} // namespace Game
