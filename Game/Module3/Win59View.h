#pragma once
// Window 59, the scene hand-in window, as its controller reaches it. The window sits above the
// controllers (Game/Module3/Views/HandInWindow.h): it installs itself while it is set up and goes
// when it is destroyed. While none is installed but the game UI reports window 59 loaded, Find
// answers a stand-in that records each call, so the controller's tests read the sink.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win59View : public InstalledView<Win59View>
{
public:
    // The view while window 59 is loaded, else null.
    static Win59View* Find();

    // The lists loaded again for the scene the player is in.
    virtual void Refresh() = 0;
};
} // namespace Game
