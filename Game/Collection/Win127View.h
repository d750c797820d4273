#pragma once
// Window 127, the collection window, as its controller and the replies reach it. The window sits
// above the controllers (Game/Module3/Views/CollectionWindow.h): it installs itself while it is
// set up and goes when it is destroyed. While none is installed but the game UI reports window
// 127 loaded, Find answers a stand-in that records each call, so the replies' tests read the sink.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win127View : public InstalledView<Win127View>
{
public:
    // The view while window 127 is loaded, else null.
    static Win127View* Find();

    // Whether the window's object is active.
    bool active = true;

    virtual void RefreshUpgradePage() = 0;
    virtual void PlayLevelUpEffect() = 0;
    // Switches to the slots page and refreshes it.
    virtual void ShowSlotsPage() = 0;
    // The catalogue's entries shown again: an entry came into the collection.
    virtual void RefreshEntries() = 0;
};
} // namespace Game
