#pragma once
// Window 133, the evolve and grade-up window.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its state is plain fields the callers read.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win133View final : public Singleton<Win133View>
{
    ZORVO_CLASS(Win133View, Singleton<Win133View>)

public:
    // The view while window 133 is loaded as it, else null.
    static Win133View* Find();

    // The equipment index the player picked to hand in for a grade-up.
    uint16_t pickedIndex = 0;

    // Effect 61 or 62 at the view's anchor; the window refreshes when it ends.
    void PlayResultEffect();
    // The bag slot shown first.
    void SetPinnedSlot(uint16_t slotId);
    // The bag window's choice of the piece to hand in.
    void OnMaterialPicked(int32_t slotId);
};
} // namespace Game
