#pragma once
// Window 91, crafting, as its controller and the bag window's picker reach it. The window sits
// above the controllers (Game/Module3/Views/Win91Window.h): it installs itself while it is set up
// and goes when it is destroyed. While none is installed but the game UI reports window 91 loaded,
// Find answers a stand-in that records each call, so the controller's tests read the sink.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win91View : public InstalledView<Win91View>
{
public:
    // The view while window 91 is loaded, else null.
    static Win91View* Find();

    // The tab shown (0-4).
    virtual int32_t GetTab() const = 0;
    // The recipe of the recipe page (the chain's current recipe).
    virtual uint16_t GetRecipeId() const = 0;
    // The visible grid items redrawn.
    virtual void RefreshItems() = 0;
    // The recipe's material picks become four empty ones.
    virtual void ResetPicks(uint16_t recipeId) = 0;
    virtual void ShowPage(int32_t page) = 0;
    // The bag window's choice of a piece (its slot id) for the material last clicked.
    virtual void SetPick(int32_t slotId) = 0;
    void SetPinnedSlot(uint16_t slotId) { SetPick(slotId); }
};
} // namespace Game
