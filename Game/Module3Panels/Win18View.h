#pragma once
// Window 18, the give-up window, as its controller and the replies reach it. The window sits above
// the controllers (Game/Module3Panels/Views/GiveUpWindow.h): it installs itself while it is set up
// and goes when it is destroyed. While none is installed but the game UI reports window 18
// loaded, Find answers a stand-in that records each call, so the replies' tests read the sink.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win18View : public InstalledView<Win18View>
{
public:
    // The view while window 18 is loaded, else null.
    static Win18View* Find();

    // The refresh of the page panel the view shows.
    virtual void RefreshCurrentPage() = 0;
};
} // namespace Game
