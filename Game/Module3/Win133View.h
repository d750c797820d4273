#pragma once
// Window 133, the evolve and grade-up window, as its controller, the replies and the bag window's
// picker reach it. The window sits above the controllers (Game/Module3/Views/Win133Window.h): it
// installs itself while it is set up and goes when it is destroyed. While none is installed but the
// game UI reports window 133 loaded, Find answers a stand-in that records each call, so the
// controller's tests read the sink.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win133View : public InstalledView<Win133View>
{
public:
    // The view while window 133 is loaded, else null.
    static Win133View* Find();

    // The equipment index the player picked to hand in for a grade-up; -1: none.
    int32_t pickedIndex = -1;

    // Effect 61 or 62 at the view's anchor; the window refreshes when it ends.
    virtual void PlayResultEffect() = 0;
    // The bag window's choice of the piece to hand in (its equipment index).
    virtual void OnMaterialPicked(int32_t index) = 0;
    void SetPinnedSlot(uint16_t slotId) { OnMaterialPicked(slotId); }
};
} // namespace Game
