#pragma once
// Window 7 (the active timed effects) as its controller sees it; the window on its prefab,
// Win7View (Game/Module4/Views), implements it.

#include <cstdint>

namespace Game
{
class Win7Face
{
public:
    virtual ~Win7Face() = default;
    // The window while window 7 is loaded, else null.
    static Win7Face* Find();
    // Its object active and its behaviour enabled.
    virtual bool IsLive() const = 0;
    // The list's count from the controller's entries, its rows filled again.
    virtual void RefreshList() = 0;
};
} // namespace Game
