#pragma once
// What the replies ask of window 132, the main role's choice (the window's class is
// Mod4Sub135View). The window installs itself while it is loaded; Find answers it, else null.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win132View : public InstalledView<Win132View>
{
public:
    static Win132View* Find();

    // Back to the main window ((4,135) success). Alias: BackToMain.
    virtual void Close() = 0;
    // (3,5) success while the window is shown: the message of a commit this window asked for.
    // Alias: OnEquipCommitted.
    virtual void Refresh() = 0;
    // The window is shown, and its object active and enabled.
    virtual bool IsActive() const = 0;
};
} // namespace Game
