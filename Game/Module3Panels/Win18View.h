#pragma once
// Window 18, the give-up window, as its controller and the replies reach it. The window sits above
// the controllers (Game/Module3Panels/Views/GiveUpWindow.h): it installs itself while it is set up
// and goes when it is destroyed. While none is installed but the game UI reports window 18
// loaded, Find answers a stand-in that records each call, so the replies' tests read the sink.

#include <cstdint>

namespace Game
{
class Win18View
{
public:
    virtual ~Win18View() = default;

    // The view while window 18 is loaded, else null.
    static Win18View* Find();
    static void Install(Win18View* view);
    // Only the installed window leaves.
    static void Uninstall(Win18View* view);

    // The refresh of the page panel the view shows.
    virtual void RefreshCurrentPage() = 0;
};
} // namespace Game
