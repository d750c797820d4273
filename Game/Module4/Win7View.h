#pragma once
// Window 7 (the active timed effects) as its controller sees it; the window on its prefab
// (Game/Module4/Views) implements it.

#include <cstdint>

namespace Game
{
class Win7View
{
public:
    virtual ~Win7View() = default;
    // The window while window 7 is loaded as this view, else null.
    static Win7View* Find();
    // Its object active and its behaviour enabled.
    virtual bool IsLive() const = 0;
    // The list's count from the controller's entries, its rows filled again.
    virtual void RefreshList() = 0;
};
} // namespace Game
