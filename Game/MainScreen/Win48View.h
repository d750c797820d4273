#pragma once
// What the activity controller and the replies ask of window 48, the activity selection. The window
// (Win48Window, Game/MainScreen/Activities) installs itself while it is loaded; Find answers it, a
// stand-in that records the calls while a UI reports the window loaded without its class (the
// tests' recording UI), else null.

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win48View : public InstalledView<Win48View>
{
public:
    static Win48View* Find();

    // The attempts, the claimed mark and highlight, the buttons, the list rows and the two values.
    virtual void Refresh() = 0;
    // Whether the window is shown.
    virtual bool IsActive() const = 0;
};
} // namespace Game
