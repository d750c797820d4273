#pragma once
// The slot panel of window 13.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win13SlotPanel final : public Singleton<Win13SlotPanel>
{
    ZORVO_CLASS(Win13SlotPanel, Singleton<Win13SlotPanel>)

    // The view while window 13 is loaded as it, else null.
    static Win13SlotPanel* Find();
    // Applies the confirmed role change to the role records.
    void ConfirmRole();
    void Refresh();
    // Effect 7 at the selected slot.
    void PlaySlotEffect();
    // Stores the value and refreshes the panel when it is active.
    void SetValue(uint32_t value);
};
} // namespace Game
