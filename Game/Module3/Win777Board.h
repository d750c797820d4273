#pragma once
// Window 777, the sixteen-slot board, as its controller reaches it. The window sits above the
// controllers (Game/Module3/Views/BoardWindow.h): it installs itself while it is set up and goes
// when it is destroyed. While none is installed but the game UI reports window 777 loaded, Find
// answers a stand-in that records each call, so the replies' tests read the sink.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win777Board : public InstalledView<Win777Board>
{
public:
    // The window while it is loaded, else null.
    static Win777Board* Find();

    // The board drawn again from the controller's slot rows.
    virtual void Refresh() = 0;
};
} // namespace Game
