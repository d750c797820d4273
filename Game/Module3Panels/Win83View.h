#pragma once
// Window 83, the tier panel, as the shop's replies reach it. The window sits above the controllers
// (Game/Module3/Views/TierPanelWindow.h): it installs itself while it is set up and goes when it is
// destroyed. While none is installed but the game UI reports window 83 loaded, Find answers a
// stand-in that records each call, so the replies' tests read the sink.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win83View : public InstalledView<Win83View>
{
public:
    // The view while window 83 is loaded, else null.
    static Win83View* Find();

    // The tier, the points still needed and the bar asked for again; the goods cells redrawn.
    virtual void Refresh() = 0;
};
} // namespace Game
